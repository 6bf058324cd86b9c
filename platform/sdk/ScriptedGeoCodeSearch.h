#pragma once

#include "platform/sdk/AnswerQueue.h"
#include "platform/sdk/GeoCodeSearch.h"

#include <vector>

namespace sdk {

// For tests: records every point asked about and answers with scripted results, at once or after
// a delay, or holds the request until the test releases it.
class ScriptedGeoCodeSearch : public GeoCodeSearch {
 public:
  struct Answer {
    ReverseGeoCodeResult result;
    int errorCode = kSearchNoError;
  };

  bool reverseGeoCode(const Coordinate& reverseGeoPoint, ReverseGeoCodeHandler handler) override;

  // The next request is answered with this, `delay` seconds after it is made.
  void script(const Answer& answer, double delay = 0) { answers_.script(answer, delay); }
  // Answers the held request at `index` (0: the oldest); false when none waits there.
  bool release(const Answer& answer, size_t index = 0) { return answers_.release(answer, index); }
  size_t heldCount() const { return answers_.heldCount(); }

  // Refused requests return false and are not recorded.
  void setRefusesRequests(bool refuses) { refuses_ = refuses; }
  const std::vector<Coordinate>& requests() const { return requests_; }

  // A successful answer with the usual parts.
  static Answer place(const std::string& province, const std::string& city, const std::string& district,
                      const std::string& streetName = "", const std::string& streetNumber = "");

 private:
  AnswerQueue<Answer> answers_;
  std::vector<Coordinate> requests_;
  bool refuses_ = false;
};

}  // namespace sdk
