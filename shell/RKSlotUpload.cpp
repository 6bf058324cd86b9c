/*
 * Uploads the pictures whose key slots are still empty and, after a publication, leads the user
 * back. uploadAllSlots settles the token first, using the held one or requesting another, and then
 * hands over to uploadMissing, which starts one upload per empty slot and counts them down in a
 * shared Batch. keys and token are plain pointers into an object that owner tracks, so the
 * callbacks lock owner before touching them. Keys already received stay in place after a failure,
 * which is what makes a retry cheap.
 */
#include "shell/RKSlotUpload.h"

#include "api/RKDataHelper.h"
#include "platform/foundation/Json.h"
#include "platform/net/CloudUpload.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <optional>

namespace RKSlotUpload {

void uploadMissing(std::weak_ptr<const void> owner, std::vector<std::string>* keys, const std::vector<ui::Image>& pictures,
                   double jpegQuality, const std::string& token, std::function<void(bool allUploaded)> done) {
  std::vector<std::size_t> missing;
  // Slots beyond either list are skipped and not reported as missing, so the caller must size keys
  // to the pictures beforehand.
  for (std::size_t slot = 0; slot < keys->size() && slot < pictures.size(); ++slot) {
    if ((*keys)[slot].empty()) missing.push_back(slot);
  }
  if (missing.empty()) {
    if (done) done(true);
    return;
  }
  struct Batch {
    std::size_t running;
    bool failed = false;
  };
  // The counter holds the full number before the first upload starts, so an early callback can't
  // bring it to zero while others are still to be sent.
  auto batch = std::make_shared<Batch>(Batch{missing.size()});
  for (std::size_t slot : missing) {
    net::CloudUpload().putData(
        pictures[slot].jpegData(jpegQuality), std::nullopt, token,
        [owner, keys, slot, batch, done](const net::CloudUpload::ResponseInfo&, const std::optional<std::string>& key,
                                         const Json&) {
          // Holding the lock to the end of the callback keeps keys valid through done as well.
          // When the owner has gone, the count is left as it is and done never runs.
          auto alive = owner.lock();
          if (!alive) return;
          // The size is checked again because keys may have been shortened while the upload ran.
          if (key && !key->empty() && slot < keys->size()) {
            (*keys)[slot] = *key;
          } else {
            batch->failed = true;
          }
          // With slots 0, 1 and 2 missing, the count goes 3, 2, 1, 0 in whatever order they
          // finish, and only the last calls done. If slot 1 failed, done gets false and the next
          // attempt uploads slot 1 alone.
          if (--batch->running > 0) return;
          if (done) done(!batch->failed);
        });
  }
}

void uploadAllSlots(std::weak_ptr<const void> owner, std::vector<std::string>* keys, std::vector<ui::Image> pictures,
                    double jpegQuality, std::string* token, std::function<void(bool allUploaded)> done) {
  if (std::none_of(keys->begin(), keys->end(), [](const std::string& key) { return key.empty(); })) {
    if (done) done(true);
    return;
  }
  // A failed upload may mean the store refused the token (it expires): the next attempt asks for
  // a new one rather than failing with the old one until the screen is left.
  done = [token, done = std::move(done)](bool allUploaded) {
    if (!allUploaded) token->clear();
    if (done) done(allUploaded);
  };
  if (!token->empty()) {
    uploadMissing(std::move(owner), keys, pictures, jpegQuality, *token, std::move(done));
    return;
  }
  // Both outcomes of the token request run this. It reads *token when it runs, so it sees the
  // fresh value, and it owns a copy of the pictures because the request may outlast this call.
  // After a failed request the uploads still start with the empty token, so that done is reached
  // through their callbacks.
  auto upload = [owner, keys, pictures, jpegQuality, token, done] {
    if (owner.lock()) uploadMissing(owner, keys, pictures, jpegQuality, *token, done);
  };
  RKDataHelper::shareInstance().getQNTokenWithSucessedBlock(
      [owner, token, upload](const std::optional<std::string>& fresh) {
        if (!owner.lock()) return;
        *token = fresh.value_or("");
        upload();
      },
      [upload](const std::optional<std::string>&) { upload(); });
}

void announcePublished(const std::weak_ptr<ui::ViewController>& screen, const std::string& message) {
  auto alert = std::make_shared<ui::AlertView>("", message, std::nullopt, std::vector<std::string>{"确定"});
  // The alert holds the screen weakly, so a screen that has gone by the time of the tap is simply
  // not navigated.
  alert->setHandler([screen](ui::AlertView&, int) {
    auto shown = screen.lock();
    if (!shown) return;
    if (auto* navigation = shown->navigationController()) popPastReleaseScreen(*navigation);
  });
  alert->show();
}

void popPastReleaseScreen(ui::NavigationController& navigation) {
  const auto& stack = navigation.viewControllers();
  if (stack.size() >= 3) {
    // With five screens at positions 0 to 4, position 2 becomes the top and the two above it go.
    // With exactly three, the target is position 0. The size check keeps the unsigned subtraction
    // from wrapping.
    navigation.popToViewController(stack[stack.size() - 3].get(), true);
  } else {
    navigation.popToRootViewController(true);
  }
}

}  // namespace RKSlotUpload
