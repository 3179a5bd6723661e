#pragma once
// Output that can be taken back until it is kept, for a command whose late error must leave
// no output behind: a regular file (written at its end) is written as the output comes and
// cut back to where it began; the null device is written as it comes, nothing there being
// seen; anything else (a pipe, a terminal) is held, in memory up to a limit, then in an
// unnamed temporary file, and written once kept.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace nivlaro {

// Writes all of bytes to the descriptor; raises FileError naming `shownName` when it fails.
void writeAll(int fd, std::string_view bytes, const std::string& shownName);

// A read-write file in the folder without a name, gone once closed; -1 (errno set) where
// none can be made.
int openUnnamedTemporary(const std::string& folder);

class ProvisionalOutput {
public:
    static constexpr std::size_t DefaultHeldInMemory = std::size_t{16} << 20;

    // To a descriptor, named so in its errors.
    ProvisionalOutput(int fd, std::string shownName,
                      std::size_t heldInMemory = DefaultHeldInMemory);
    // To a stream, held until kept.
    explicit ProvisionalOutput(std::ostream& out, std::size_t heldInMemory = DefaultHeldInMemory);
    ProvisionalOutput(const ProvisionalOutput&) = delete;
    ProvisionalOutput& operator=(const ProvisionalOutput&) = delete;
    // What was held and not kept is dropped; what was written in place stays.
    ~ProvisionalOutput();

    void write(std::string_view bytes);
    // As if nothing had been written; the output may go on after it.
    void takeBack();
    // Writes what is held; what is written after it goes straight out.
    void keep();

    // Whether the output is written as it comes (a regular file, the null device).
    bool inPlace() const { return inPlace_; }

private:
    void putOut(std::string_view bytes);
    void spill();

    int fd_ = -1;
    std::ostream* stream_ = nullptr;
    std::string shownName_;
    bool inPlace_ = false;
    bool kept_ = false;
    bool truncates_ = false; // a regular file, cut back to `start_`
    off_t start_ = 0;
    std::size_t heldInMemory_;
    std::string held_;
    int spool_ = -1; // the temporary file, once the memory's share is full
};

} // namespace nivlaro
