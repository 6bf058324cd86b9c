#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Image;
class NavigationController;
class ViewController;
}  // namespace ui

// Picture uploads of the publishing screens: one cloud key per picture slot, so the keys keep the
// merchant's order whatever order the uploads finish in, and a retry uploads only empty slots.
namespace RKSlotUpload {

// Uploads, all at once, the pictures whose slot in `keys` is empty; each key lands in its slot.
// `done` runs once after the last upload with whether every slot has a key (at once when none was
// missing). Nothing happens once `owner`, which holds `keys`, has gone. Main thread only.
void uploadMissing(std::weak_ptr<const void> owner, std::vector<std::string>* keys, const std::vector<ui::Image>& pictures,
                   double jpegQuality, const std::string& token, std::function<void(bool allUploaded)> done);

// What a publishing screen does before it sends: every slot without a key is uploaded, with
// `*token`, which is first asked for again when it is empty (a token that failed to come earlier
// must not fail every upload). A failed upload empties `*token`, so that the next attempt asks
// for a fresh one (the store may have refused it). `done` gets whether every slot has a key;
// nothing happens once `owner`, which holds `keys` and `token`, has gone.
void uploadAllSlots(std::weak_ptr<const void> owner, std::vector<std::string>* keys, std::vector<ui::Image> pictures,
                    double jpegQuality, std::string* token, std::function<void(bool allUploaded)> done);

// The publication went through: `message` with "确定", which goes back past the release screen.
void announcePublished(const std::weak_ptr<ui::ViewController>& screen, const std::string& message);

// After a publication: back past the release screen to the screen that opened it (count − 3),
// or to the first screen of a shorter stack.
void popPastReleaseScreen(ui::NavigationController& navigation);

}  // namespace RKSlotUpload
