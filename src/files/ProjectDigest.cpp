/*
 * Hashes bytes with SHA-256 from memory, from a mapping or from a file read in pieces; the digest
 * does not depend on where the input is cut, so equal bytes give equal text by each route.
 */
#include "files/ProjectDigest.h"

#include "files/MappedFile.h"
#include "files/RegularFile.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <array>
#include <memory>

namespace nivlaro {

namespace {

class Sha256 {
public:
    Sha256() { sha256_init(&context_); }
    void add(std::string_view bytes) {
        sha256_update(&context_, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    }
    // Ends the hash: nettle resets the context as it writes the digest, so a second call would
    // give that of no bytes.
    std::string text() {
        std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
        sha256_digest(&context_, digest.size(), digest.data());
        constexpr char Digits[] = "0123456789abcdef";
        std::string text = "SHA-256:";
        for (const std::uint8_t byte : digest) {
            // High half first, leading zero kept: 0x0A gives "0a".
            text += Digits[byte >> 4];
            text += Digits[byte & 0x0F];
        }
        return text;
    }

private:
    sha256_ctx context_{};
};

} // namespace

std::string projectDigest(std::string_view bytes) {
    Sha256 sha;
    sha.add(bytes);
    return sha.text();
}

std::string mappedDigest(const MappedFile& file) {
    constexpr std::size_t PieceSize = std::size_t{4} << 20;
    const std::string_view bytes = file.bytes();
    Sha256 sha;
    for (std::size_t offset = 0; offset < bytes.size(); offset += PieceSize) {
        // The last piece may be short: 9 MiB goes as 4, 4 and 1.
        const std::size_t end = std::min(bytes.size(), offset + PieceSize);
        sha.add(bytes.substr(offset, end - offset));
        // Only after add() has read these pages.
        file.release(offset, end);
    }
    return sha.text();
}

std::string fileDigest(const std::filesystem::path& fileName) {
    RegularFile file(fileName);
    constexpr std::size_t PieceSize = 1 << 20;
    const auto piece = std::make_unique_for_overwrite<char[]>(PieceSize);
    Sha256 sha;
    for (std::size_t offset = 0;;) {
        const std::string_view got = file.readAt(offset, piece.get(), PieceSize);
        if (got.empty())
            return sha.text();
        sha.add(got);
        // Advances by the bytes got, so a short read leaves no gap.
        offset += got.size();
    }
}

} // namespace nivlaro
