// Which figures Linux mode's lists show: the files' sizes (the default), or the disk space they
// take (`a` switches between them).
#pragma once

namespace vantro::browse {

enum class Figures { sizes, disk_usage };

}  // namespace vantro::browse
