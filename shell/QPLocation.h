#pragma once

#include <string>

// A place as the area picker chooses it: province ("state"), city and district (empty text when
// the city has none). The other fields are for the screens; the picker never sets them.
struct QPLocation {
  std::string country;
  std::string state;
  std::string city;
  std::string district;
  std::string street;
  double latitude = 0;
  double longitude = 0;
};
