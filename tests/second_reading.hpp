#pragma once

#include <optional>
#include <string_view>

namespace second_reading {

/// Returns how read_count and a second, deliberately naive reading of `argument` disagree:
/// "count" (different counts), "read as unreadable" (read_count refuses what the second reading
/// reads) or "message" (the failure text is not a one-line quotation that gives back the start
/// of the argument); nothing when they agree. Shared by the fuzzer and an ordinary test that
/// replays the fuzzer's seeds.
std::optional<std::string_view> disagreement(std::string_view argument);

} // namespace second_reading
