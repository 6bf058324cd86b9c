#pragma once

#include "platform/ui/MapAnnotation.h"

#include <cstdint>

// A marker of the route screen: its kind (start, end, a step of a route) and, for a walking
// step, the heading its arrow turns to.
class RouteAnnotation : public ui::MapAnnotation {
 public:
  enum Type : int32_t { kStart = 0, kEnd = 1, kRideStep = 3, kWalkStep = 4 };

  int32_t type() const { return type_; }
  void setType(int32_t type) { type_ = type; }
  // Degrees clockwise from north.
  int32_t degree() const { return degree_; }
  void setDegree(int32_t degree) { degree_ = degree; }

 private:
  int32_t type_ = kStart;
  int32_t degree_ = 0;
};
