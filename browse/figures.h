// Which figures Linux mode's lists show: the files' sizes (the default), or the disk space they
// take (`a` switches between them). The scan layer's, so that the report has them too.
#pragma once

#include "scan/figures.h"

namespace vantro::browse {

using Figures = scan::Figures;

}  // namespace vantro::browse
