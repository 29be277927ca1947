// One message of 4000 bytes through the cipher layer and the packet CRC, beside OpenSSL's AES-128-ECB and
// zlib's crc32 on the same bytes in the same run. Goals: our CRC-32 at least as fast as zlib's, our
// AES-128 at least half of OpenSSL's throughput.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "net/aes.h"
#include "net/crc32.h"
#include "net/packet_codec.h"

namespace {

constexpr int kMessage = 4000;
// The cipher layer's input for a 4000-byte message: the compression layer of mode 0.
constexpr int kCipherInput = kMessage + kLayerPrefixSize;
constexpr int kCipherOutput = kCipherInput - kCipherInput % 16 + 16;
// A full packet frame: length word, 52-byte header, fragment length, 4000 bytes.
constexpr int kFrame = kMessage + 60;

const BYTE kKey[16] = {0x5e, 0xc7, 0xe7, 0xa1, 0xb2, 0xc3, 0xd4, 0xe5,
                       0xf6, 0x07, 0x18, 0x29, 0x3a, 0x4b, 0x5c, 0x6d};

std::vector<BYTE> Bytes(size_t n) {
    std::mt19937 generator(1);
    std::vector<BYTE> bytes(n);
    for (auto& b : bytes) b = static_cast<BYTE>(generator());
    return bytes;
}

// The cipher's input padded to whole blocks, so that both ciphers encipher exactly the same blocks.
const std::vector<BYTE>& CipherBlocks() {
    static const std::vector<BYTE> blocks = [] {
        std::vector<BYTE> b = Bytes(kCipherInput);
        b.resize(kCipherOutput - 16, 0);
        return b;
    }();
    return blocks;
}

void OurAes(benchmark::State& state, bool hardware) {
    SetAesHardware(hardware);
    if (hardware && !AesUsesHardware()) {
        state.SkipWithError("no AES instructions");
        return;
    }
    const std::vector<BYTE>& in = CipherBlocks();
    std::vector<BYTE> out(in.size() + 16);
    CAes aes;
    aes.SetKey(kKey, 128);
    int outLength = 0;
    for (auto _ : state) {
        aes.EncryptEcb(in.data(), static_cast<int>(in.size()), out.data(), &outLength);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
    SetAesHardware(true);
}

void BM_Aes128Ecb_Ours(benchmark::State& state) {
    OurAes(state, true);
}
BENCHMARK(BM_Aes128Ecb_Ours);

void BM_Aes128Ecb_OursPortable(benchmark::State& state) {
    OurAes(state, false);
}
BENCHMARK(BM_Aes128Ecb_OursPortable);

void BM_Aes128Ecb_OpenSsl(benchmark::State& state) {
    const std::vector<BYTE>& in = CipherBlocks();
    std::vector<BYTE> out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int outLength = 0;
    for (auto _ : state) {
        EVP_EncryptUpdate(ctx, out.data(), &outLength, in.data(), static_cast<int>(in.size()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Aes128Ecb_OpenSsl);

// Per message, as the socket does it: a new key setup every time.
void BM_Aes128KeyAndEcb_Ours(benchmark::State& state) {
    const std::vector<BYTE>& in = CipherBlocks();
    std::vector<BYTE> out(in.size() + 16);
    int outLength = 0;
    for (auto _ : state) {
        CAes aes;
        aes.SetKey(kKey, 128);
        aes.EncryptEcb(in.data(), static_cast<int>(in.size()), out.data(), &outLength);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Aes128KeyAndEcb_Ours);

void BM_Aes128KeyAndEcb_OpenSsl(benchmark::State& state) {
    const std::vector<BYTE>& in = CipherBlocks();
    std::vector<BYTE> out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int outLength = 0;
    for (auto _ : state) {
        EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, out.data(), &outLength, in.data(), static_cast<int>(in.size()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Aes128KeyAndEcb_OpenSsl);

void OurCrc(benchmark::State& state, bool hardware) {
    SetCrc32Hardware(hardware);
    if (hardware && !Crc32UsesHardware()) {
        state.SkipWithError("no carry-less multiply");
        return;
    }
    std::vector<BYTE> frame = Bytes(static_cast<size_t>(state.range(0)));
    CCrc32 crc;
    for (auto _ : state) benchmark::DoNotOptimize(crc.Compute(frame.data(), static_cast<int>(frame.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    SetCrc32Hardware(true);
}

void BM_Crc32_Ours(benchmark::State& state) {
    OurCrc(state, true);
}
BENCHMARK(BM_Crc32_Ours)->Arg(kFrame)->Arg(1 << 16);

void BM_Crc32_OursPortable(benchmark::State& state) {
    OurCrc(state, false);
}
BENCHMARK(BM_Crc32_OursPortable)->Arg(kFrame)->Arg(1 << 16);

void BM_Crc32_Zlib(benchmark::State& state) {
    std::vector<BYTE> frame = Bytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(crc32(0, frame.data(), static_cast<uInt>(frame.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32_Zlib)->Arg(kFrame)->Arg(1 << 16);

// The whole send-side work on one message: both layers (a new CAes and its key setup included), the
// split into fragments, and the CRC of each fragment's frame.
void BM_EncodeMessage4000_Ours(benchmark::State& state) {
    std::vector<BYTE> message = Bytes(kMessage);
    CByteBuffer stream;
    CByteBuffer fragments;
    CCrc32 crc;
    for (auto _ : state) {
        stream.Reset();
        stream.Append(message.data(), kMessage);
        CPacketCodec codec(kKey, 128, CODEC_AES, 0);
        codec.Transform(stream, CODEC_ENCODE);
        SplitPacket(stream, fragments, 4000);
        for (int position = 0; position < fragments.GetLength();) {
            int n = static_cast<int>(ReadLe32(fragments.GetAt(position)));
            benchmark::DoNotOptimize(crc.Compute(fragments.GetAt(position), n + 4));
            position += n + 4;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMessage);
}
BENCHMARK(BM_EncodeMessage4000_Ours);

// The same bytes through OpenSSL and zlib: the cipher over the padded layer, the CRC over the result.
void BM_EncodeMessage4000_Reference(benchmark::State& state) {
    const std::vector<BYTE>& in = CipherBlocks();
    std::vector<BYTE> out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int outLength = 0;
    for (auto _ : state) {
        EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, out.data(), &outLength, in.data(), static_cast<int>(in.size()));
        benchmark::DoNotOptimize(crc32(0, out.data(), static_cast<uInt>(outLength)));
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMessage);
}
BENCHMARK(BM_EncodeMessage4000_Reference);

}  // namespace
