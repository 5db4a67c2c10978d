// getrandom first (no file descriptor needed), /dev/urandom where the kernel lacks it.
#include "backend/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

namespace luvora::backend {

// Draws bytes from the kernel's random source and spells them as text, in base64url for tickets
// and hexadecimal for player ids. Both id makers build on the byte reader, which returns the full
// count or throws, so they never see a short result. No state is kept between calls.
std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        // A call may return fewer bytes than asked, so the loop goes on from `filled`.
        ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got > 0) {
            filled += std::size_t(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (filled == count) return bytes;
    // The fallback fills the whole buffer from its start, overwriting what a partial getrandom
    // left.
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    if (!urandom.read(bytes.data(), std::streamsize(count))) {
        throw std::runtime_error("no random source: getrandom and /dev/urandom both failed");
    }
    return bytes;
}

std::string Base64Url(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    // Rounds up without padding: 32 bytes give (128 + 2) / 3 = 43.
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Going through uint8_t stops a negative char from sign-extending over its neighbours'
        // bits.
        unsigned n = (unsigned(std::uint8_t(bytes[i])) << 16) | (unsigned(std::uint8_t(bytes[i + 1])) << 8) |
                     unsigned(std::uint8_t(bytes[i + 2]));
        text += kAlphabet[(n >> 18) & 63];
        text += kAlphabet[(n >> 12) & 63];
        text += kAlphabet[(n >> 6) & 63];
        text += kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing low bits stay zero: the single byte 0x4D gives the digits 19 and 16, "TQ".
        unsigned n = unsigned(std::uint8_t(bytes[i])) << 16;
        if (rest == 2) n |= unsigned(std::uint8_t(bytes[i + 1])) << 8;
        text += kAlphabet[(n >> 18) & 63];
        text += kAlphabet[(n >> 12) & 63];
        if (rest == 2) text += kAlphabet[(n >> 6) & 63];
    }
    return text;
}

std::string NewSessionTicket() {
    return Base64Url(RandomBytes(32));
}

std::string NewPlayerId() {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string bytes = RandomBytes(8);
    std::string id;
    for (char c : bytes) {
        id += kDigits[std::uint8_t(c) >> 4];
        id += kDigits[std::uint8_t(c) & 15];
    }
    return id;
}

}  // namespace luvora::backend
