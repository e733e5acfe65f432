#include "generator/failure_report.hpp"

#include <array>
#include <cstdio>
#include <new>

#include "generator/quote_argument.hpp"
#include "generator/write_all.hpp"

namespace wheelgen {

namespace {

// The report line is put together here and written whole. A pipe takes up to 4096 bytes
// (PIPE_BUF) in one piece; a longer line, which only a huge start name makes, goes out in
// pieces of that size.
class Line {
  public:
    Line(int fd, const SystemCalls& calls) : fd_(fd), calls_(calls) {}

    void put(char c)
    {
        if (used_ == bytes_.size()) {
            flush();
        }
        bytes_[used_++] = c;
    }

    void put(std::string_view text)
    {
        for (const char c : text) {
            put(c);
        }
    }

    // Control bytes as \xNN; every other byte, non-ASCII included, as it is.
    void put_name(std::string_view name)
    {
        for (const char c : name) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte != 0x7f) {
                put(c);
            } else {
                const std::array<char, 4> escaped = escaped_byte(byte);
                put(std::string_view(escaped.data(), escaped.size()));
            }
        }
    }

    // Errors are ignored: there is nowhere left to report them.
    void flush()
    {
        (void)write_all(fd_, std::string_view(bytes_.data(), used_), calls_);
        used_ = 0;
    }

  private:
    int fd_;
    const SystemCalls& calls_;
    std::array<char, 4096> bytes_{};
    std::size_t used_ = 0;
};

} // namespace

std::string_view program_name(std::string_view start_name)
{
    std::string_view name = start_name;
    const std::size_t separator = name.find_last_of("/\\");
    if (separator != std::string_view::npos && separator != 0) {
        name.remove_prefix(separator + 1);
    }
    return name;
}

std::string_view report_text(const std::exception& failure)
{
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        return "out of memory";
    }
    return failure.what();
}

int report_failure(std::string_view start_name, std::string_view text, int fd, const SystemCalls& calls)
{
    std::fflush(stdout);
    std::fflush(stderr);
    Line line(fd, calls);
    line.put_name(program_name(start_name));
    line.put(": ");
    line.put(text);
    line.put('\n');
    line.flush();
    return 1;
}

} // namespace wheelgen
