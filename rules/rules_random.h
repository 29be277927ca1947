#pragma once
// The one random generator of the rules engine. It is seeded once from the system; tests and
// simulations replace it with a seeded one so that deals and dice repeat.

#include <cstdint>
#include <random>

class IRulesRandom {
public:
    virtual ~IRulesRandom() = default;
    // A uniformly distributed value in [0, n); n > 0.
    virtual uint32_t Below(uint32_t n) = 0;
};

// A deterministic generator for tests and simulations.
class CSeededRulesRandom : public IRulesRandom {
public:
    explicit CSeededRulesRandom(uint64_t seed) : m_engine(seed) {}
    uint32_t Below(uint32_t n) override;

private:
    std::mt19937_64 m_engine;
};

// Replaces the generator (nullptr restores the system-seeded one); returns the previous one.
// The caller keeps ownership and must restore before destroying it.
IRulesRandom* SetRulesRandom(IRulesRandom* random);

// A value in [0, n), 0 when n <= 0. Safe from any thread.
int RulesRandomBelow(int n);
