// What only Linux tells about memory: what the process takes (/proc/self/status) and what its
// control groups leave (/proc/self/cgroup, /proc/self/mountinfo and the cgroup files, v1 and v2).

#include "wheel/detail/usable_memory.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wheel::detail {

namespace {

constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();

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

// The number that a word starts with a whole word of, or nothing ("max", or nothing to read).
std::optional<std::uint64_t> number_in(std::string_view word)
{
    word = word.substr(0, word.find_first_of(" \n"));
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// The value of a "key value" line of a memory.stat file.
std::optional<std::uint64_t> stat_value(const std::string& stat, std::string_view key)
{
    for (const std::string_view line : split(stat, '\n')) {
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ' ') {
            return number_in(line.substr(key.size() + 1));
        }
    }
    return std::nullopt;
}

// The names of one hierarchy's files: the limit, what the group uses, and in its memory.stat,
// which counts the group's descendants too, the file pages on the reclaim lists.
struct MemoryFiles {
    const char* limit;
    const char* usage;
    std::string_view active_file;
    std::string_view inactive_file;
};
constexpr MemoryFiles v2_files{"memory.max", "memory.current", "active_file", "inactive_file"};
constexpr MemoryFiles v1_files{"memory.limit_in_bytes", "memory.usage_in_bytes", "total_active_file",
                               "total_inactive_file"};

// The file cache of a group that the kernel reclaims, active or inactive, before it refuses
// memory or kills: the file lists, in v1 and v2 alike. Dirty pages and those under writeback are
// on them too and count as reclaimable: reclaim writes them back and waits for them (a v1 group
// of 100 MB with 80 MB just written runs a count-9 table). The lists leave out tmpfs and shared
// memory, which are swap-backed and sit on the anon lists (unlike v2's "file" figure), so those
// stay used.
std::uint64_t reclaimable_file_cache(const std::string& stat, const MemoryFiles& files)
{
    const auto value = [&stat](std::string_view key) { return stat_value(stat, key).value_or(0); };
    // Figures past 2^63 are no kernel's; summing them saturates rather than wraps.
    const std::uint64_t active = value(files.active_file);
    return active + std::min(value(files.inactive_file), unbounded - active);
}

// The kernel's "no limit": v2 writes "max", v1 the largest count of pages that fits a signed
// 64-bit byte count, 2^63 less one page (9223372036854771712 with 4 KiB pages). A limit within
// a page of 2^63 is that, whatever the page size.
bool is_no_limit(std::uint64_t limit)
{
    const long page = sysconf(_SC_PAGESIZE);
    const std::uint64_t page_bytes = page > 0 ? static_cast<std::uint64_t>(page) : 4096;
    return limit >= (std::uint64_t{1} << 63) - page_bytes;
}

// What a group's limit leaves: the limit less the group's use, without the reclaimable file
// cache. Nothing where the group sets no limit.
std::optional<std::uint64_t> room_in(const std::filesystem::path& dir, const MemoryFiles& files)
{
    const std::optional<std::uint64_t> limit = number_in(text_of(dir / files.limit));
    if (!limit || is_no_limit(*limit)) {
        return std::nullopt;
    }
    std::uint64_t used = number_in(text_of(dir / files.usage)).value_or(0);
    used -= std::min(used, reclaimable_file_cache(text_of(dir / "memory.stat"), files));
    return *limit - std::min(*limit, used);
}

// A group's directory and the names of its hierarchy's files.
struct GroupDir {
    std::filesystem::path dir;
    const MemoryFiles* files;
};

// The directories from the mount point down to the cgroup: a parent's limit binds its children
// too, and what they use counts in its own use.
void add_dirs_on_the_way_down(std::vector<GroupDir>& dirs, const std::filesystem::path& mount_point,
                              std::string_view relative, const MemoryFiles& files)
{
    std::filesystem::path dir = mount_point;
    dirs.push_back({dir, &files});
    for (const std::string_view part : split(relative, '/')) {
        if (!part.empty() && part != "." && part != "..") {
            dir /= std::string(part);
            dirs.push_back({dir, &files});
        }
    }
}

// The directories of this process's memory control groups and of their ancestors, from
// proc/self/cgroup and proc/self/mountinfo below `root`.
std::vector<GroupDir> cgroup_dirs(const std::filesystem::path& root)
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
    std::vector<GroupDir> dirs;
    std::vector<std::pair<std::string_view, std::string_view>> seen; // (device, root) of mounts read
    const std::string mounts = text_of(root / "proc/self/mountinfo");
    for (const std::string_view line : split(mounts, '\n')) {
        // A line without the six fields before the separator, the three after it, or with a root
        // or mount point that is not an absolute path is no mount the kernel wrote: passed over.
        const std::vector<std::string_view> fields = split(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 4 ||
            !fields[3].starts_with('/') || !fields[4].starts_with('/')) {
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
        add_dirs_on_the_way_down(dirs, root / unescape(fields[4]).substr(1),
                                 std::string_view(path).substr(prefix.size()), v2 ? v2_files : v1_files);
    }
    return dirs;
}

// The least room that the groups' limits leave, read now; nothing where none sets a limit.
std::optional<std::uint64_t> least_room(const std::vector<GroupDir>& dirs)
{
    std::optional<std::uint64_t> least;
    for (const GroupDir& group : dirs) {
        if (const std::optional<std::uint64_t> room = room_in(group.dir, *group.files)) {
            least = std::min(least.value_or(unbounded), *room);
        }
    }
    return least;
}

} // namespace

std::optional<std::uint64_t> cgroup_memory_room(const std::filesystem::path& root)
{
    return least_room(cgroup_dirs(root));
}

ProcessMemory process_memory_in_status(std::string_view status)
{
    // The bytes of a "Name:   value kB" line; 0 where it cannot be read.
    const auto bytes_of = [status](std::string_view name) -> std::uint64_t {
        for (std::string_view line : split(status, '\n')) {
            if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':') {
                line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t", name.size() + 1)));
                std::uint64_t kb = 0;
                const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), kb);
                return error == std::errc() && kb <= unbounded / 1024 ? kb * 1024 : 0;
            }
        }
        return 0;
    };
    // The kernel counts RLIMIT_AS against the whole address space mapped (VmSize) and RLIMIT_DATA
    // against the writable private mappings (VmData); the machine's memory and a control group
    // count resident pages.
    return {bytes_of("VmRSS"), bytes_of("VmSize"), bytes_of("VmData")};
}

MemoryRoom memory_room(const std::filesystem::path& root, std::uint64_t file_bytes)
{
    MemoryLimits limits = posix_limits();
    const std::optional<std::uint64_t> group = cgroup_memory_room(root);
    limits.control_group = group ? *group - std::min(*group, file_bytes) : unbounded;
    ProcessMemory taken = process_memory_in_status(text_of(root / "proc/self/status"));
    taken.resident += std::min(file_bytes, unbounded - taken.resident);
    return room_within(limits, taken);
}

std::function<std::optional<std::uint64_t>()> shared_memory_reader()
{
    // The groups are found once; each reading reads only their limit, use and statistics.
    return [dirs = cgroup_dirs("/")] { return least_room(dirs); };
}

MemoryRoom system_memory_room()
{
    return memory_room("/");
}

} // namespace wheel::detail
