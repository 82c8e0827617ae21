// The error classes of the chart: each carries the message text of the failed operation.
#pragma once

#include "../platform/rtl/SysUtils.h"

namespace vex {

// Chart and series errors.
class ChartException : public Exception {
 public:
  using Exception::Exception;
};

// Axis setters.
class AxisException : public Exception {
 public:
  using Exception::Exception;
};

// Legend setters.
class LegendException : public Exception {
 public:
  using Exception::Exception;
};

// Bar series setters.
class BarException : public Exception {
 public:
  using Exception::Exception;
};

// Pie rotation.
class PieException : public ChartException {
 public:
  using ChartException::ChartException;
};

}  // namespace vex
