// The error classes of the chart: each carries the message text of the failed operation.
#pragma once

#include <vexplot/Vex4CExport.h>

#include "../platform/rtl/SysUtils.h"

namespace vex {

// Chart and series errors.
class VEX4C_EXPORT ChartException : public Exception {
 public:
  using Exception::Exception;
};

// Axis setters.
class VEX4C_EXPORT AxisException : public Exception {
 public:
  using Exception::Exception;
};

// Legend setters.
class VEX4C_EXPORT LegendException : public Exception {
 public:
  using Exception::Exception;
};

// Bar series setters.
class VEX4C_EXPORT BarException : public Exception {
 public:
  using Exception::Exception;
};

// Pie rotation.
class VEX4C_EXPORT PieException : public ChartException {
 public:
  using ChartException::ChartException;
};

}  // namespace vex
