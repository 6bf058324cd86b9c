/*
 * Counts token and binding requests and passes each handler to its answer queue, wrapped so that
 * an answer struct is unpacked into the handler's two arguments. Counting comes first, so a
 * request still held is already included. An empty handler is accepted.
 */
#include "platform/sdk/RecordingPush.h"

namespace sdk {

void RecordingPush::registerForRemoteNotifications(TokenHandler handler) {
  ++tokenRequests_;
  tokenAnswers_.request([handler = std::move(handler)](const TokenAnswer& answer) {
    if (handler) handler(answer.deviceToken, answer.error);
  });
}

void RecordingPush::registerChannel(const Json& launchOptions, const std::string& apiKey, int pushMode,
                                    bool isDebug) {
  registrations_.push_back({launchOptions, apiKey, pushMode, isDebug});
}

void RecordingPush::bindChannelWithCompleteHandler(BindHandler handler) {
  ++bindRequests_;
  bindAnswers_.request([handler = std::move(handler)](const BindAnswer& answer) {
    if (handler) handler(answer.result, answer.error);
  });
}

}  // namespace sdk
