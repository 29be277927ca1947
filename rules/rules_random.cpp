/*
 * Draws bounded random integers from a Mersenne Twister, seeded by the caller or, on first use,
 * from the system. One mutex covers both swapping the generator and drawing, because each engine
 * changes state as it draws and has no lock of its own. RulesRandomBelow filters out n <= 0, since
 * n - 1 would wrap at zero.
 */
#include "rules/rules_random.h"

#include <mutex>

uint32_t CSeededRulesRandom::Below(uint32_t n) {
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_engine);
}

namespace {

class CSystemRulesRandom : public IRulesRandom {
public:
    CSystemRulesRandom() {
        std::random_device device;
        std::seed_seq seq{device(), device(), device(), device()};
        m_engine.seed(seq);
    }
    uint32_t Below(uint32_t n) override {
        return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_engine);
    }

private:
    std::mt19937_64 m_engine;
};

std::mutex g_randomLock;
IRulesRandom* g_random = nullptr;

IRulesRandom& Current() {
    static CSystemRulesRandom system;
    return g_random ? *g_random : system;
}

}  // namespace

IRulesRandom* SetRulesRandom(IRulesRandom* random) {
    std::lock_guard<std::mutex> lock(g_randomLock);
    IRulesRandom* previous = g_random;
    g_random = random;
    return previous;
}

int RulesRandomBelow(int n) {
    if (n <= 0) return 0;
    std::lock_guard<std::mutex> lock(g_randomLock);
    return static_cast<int>(Current().Below(static_cast<uint32_t>(n)));
}
