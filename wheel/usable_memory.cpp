#include "wheel/detail/usable_memory.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wheel {

namespace {

constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();

std::uint64_t physical_memory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) {
        return unbounded; // unknown: the allocator decides
    }
    const auto pages_u = static_cast<std::uint64_t>(pages);
    const auto page_size_u = static_cast<std::uint64_t>(page_size);
    return pages_u > unbounded / page_size_u ? unbounded : pages_u * page_size_u;
}

std::uint64_t soft_limit(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return unbounded;
    }
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

// The whole text of a small file, empty when it cannot be read. Plain reads, not a stream: in
// a sandbox each system call into /proc or /sys costs microseconds, and a stream makes more.
std::string text_of(const std::filesystem::path& file)
{
    std::string text;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    std::array<char, 4096> buffer{};
    for (ssize_t n = 0; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < buffer.size() && text.back() == '\n') {
            break; // /proc and /sys hand over whole lines: a short read that ends one is the end
        }
    }
    ::close(fd);
    return text;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(separator, at);
        parts.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) {
            return parts;
        }
        at = next + 1;
    }
}

bool contains(const std::vector<std::string_view>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// mountinfo writes a space, tab, line feed or backslash in a path as \ and three octal digits.
std::string unescape(std::string_view path)
{
    std::string plain;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' && i + 3 < path.size()) {
            unsigned value = 0;
            const auto [end, error] = std::from_chars(path.data() + i + 1, path.data() + i + 4, value, 8);
            if (error == std::errc() && end == path.data() + i + 4) {
                plain += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        plain += path[i];
    }
    return plain;
}

// The limit in a cgroup's memory file: a byte count, or "max" for none.
std::optional<std::uint64_t> limit_in(const std::filesystem::path& file)
{
    const std::string text = text_of(file);
    std::string_view word(text);
    word = word.substr(0, word.find_first_of(" \n"));
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt; // "max", or nothing to read
    }
    return value;
}

// The tightest limit in `file_name` from the directory of the cgroup up to the mount point: a
// parent's limit binds its children too.
std::optional<std::uint64_t> tightest_on_the_way_up(const std::filesystem::path& mount_point, std::string_view relative,
                                                    const char* file_name)
{
    std::optional<std::uint64_t> tightest;
    std::filesystem::path dir = mount_point;
    std::vector<std::filesystem::path> dirs = {dir};
    for (const std::string_view part : split(relative, '/')) {
        if (!part.empty() && part != "." && part != "..") {
            dir /= std::string(part);
            dirs.push_back(dir);
        }
    }
    for (const std::filesystem::path& d : dirs) {
        if (const std::optional<std::uint64_t> limit = limit_in(d / file_name)) {
            tightest = std::min(tightest.value_or(unbounded), *limit);
        }
    }
    return tightest;
}

} // namespace

namespace detail {

std::optional<std::uint64_t> cgroup_memory_limit(const std::filesystem::path& root)
{
    // /proc/self/cgroup: "0::/path" for cgroup v2, "N:controller,...:/path" for v1.
    std::optional<std::string> v2_path;
    std::optional<std::string> v1_path;
    const std::string cgroups = text_of(root / "proc/self/cgroup");
    for (const std::string_view line : split(cgroups, '\n')) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) {
            continue;
        }
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        if (line.starts_with("0::")) {
            v2_path = line.substr(second + 1);
        } else if (contains(split(controllers, ','), "memory")) {
            v1_path = line.substr(second + 1);
        }
    }
    // /proc/self/mountinfo: "id parent dev root mount-point options [optional...] - type source
    // super-options". A mount shows the hierarchy from its root on, so a cgroup path is read
    // relative to that root; a mount whose root does not lead to the process's cgroup is passed.
    std::optional<std::uint64_t> tightest;
    std::vector<std::pair<std::string_view, std::string_view>> seen; // (device, root) of mounts read
    const std::string mounts = text_of(root / "proc/self/mountinfo");
    for (const std::string_view line : split(mounts, '\n')) {
        const std::vector<std::string_view> fields = split(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) {
            continue;
        }
        const std::string_view type = dash[1];
        const bool v2 = type == "cgroup2" && v2_path;
        const bool v1 = type == "cgroup" && v1_path && contains(split(dash[3], ','), "memory");
        // The same hierarchy mounted again elsewhere (a bind mount) holds the same files.
        const std::pair<std::string_view, std::string_view> device_and_root(fields[2], fields[3]);
        if ((!v2 && !v1) || std::find(seen.begin(), seen.end(), device_and_root) != seen.end()) {
            continue;
        }
        seen.push_back(device_and_root);
        const std::string mount_root = unescape(fields[3]);
        const std::string& path = v2 ? *v2_path : *v1_path;
        const std::string prefix = mount_root == "/" ? "" : mount_root;
        if (!path.starts_with(prefix) || (path.size() > prefix.size() && path[prefix.size()] != '/')) {
            continue;
        }
        const std::filesystem::path mount_point = root / unescape(fields[4]).substr(1);
        if (const std::optional<std::uint64_t> limit =
                tightest_on_the_way_up(mount_point, std::string_view(path).substr(prefix.size()),
                                       v2 ? "memory.max" : "memory.limit_in_bytes")) {
            tightest = std::min(tightest.value_or(unbounded), *limit);
        }
    }
    return tightest;
}

std::size_t usable_memory(const std::filesystem::path& root)
{
    const std::uint64_t least = std::min({physical_memory(), soft_limit(RLIMIT_AS), soft_limit(RLIMIT_DATA),
                                          cgroup_memory_limit(root).value_or(unbounded)});
    return static_cast<std::size_t>(std::min<std::uint64_t>(least, std::numeric_limits<std::size_t>::max()));
}

} // namespace detail

std::size_t usable_memory()
{
    return detail::usable_memory("/");
}

} // namespace wheel
