#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {

// Downloads pictures and keeps them in memory and on disk ("ImageCache" in the data directory,
// one file of the bytes as downloaded per address). A load looks in memory, then on disk, then
// asks the network; loads of one address in flight at once share one download. Pictures from
// memory or disk arrive at once (inside the call); downloads arrive later on the main thread.
// Main thread only.
class ImageCache {
 public:
  // The picture (null when the address gave none) and whether it was downloaded just now.
  using Completion = std::function<void(const ui::Image& image, bool fromNetwork)>;

  // The app's cache, in the data directory in force at each call (a new data directory starts
  // with an empty memory, as a new run of the app would).
  static ImageCache& shared();

  // A cache in `directory`; empty: the data directory's "ImageCache".
  explicit ImageCache(std::filesystem::path directory = {});
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // An http or https address; anything else (a file's among them) fails at once, unopened.
  void loadImage(const std::string& url, Completion completion);

  // Shows `placeholder` in the view at once (a null placeholder clears it), then the picture of
  // the address when it comes; a later call for the same view wins over an earlier one still
  // loading. A failed load leaves the placeholder. `completion` runs in every case.
  void setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                const ui::Image& placeholder = ui::Image(), Completion completion = {});
  // The same for a button's picture (or background picture) of one control state.
  void setImage(const std::shared_ptr<ui::Button>& button, const std::string& url, unsigned state,
                const ui::Image& placeholder = ui::Image(), Completion completion = {});
  void setBackgroundImage(const std::shared_ptr<ui::Button>& button, const std::string& url, unsigned state,
                          const ui::Image& placeholder = ui::Image(), Completion completion = {});
  // Loads still running for the view no longer set it (their completions still run).
  void cancel(const ui::View& view);

  // The bytes stored on disk for an address; absent when it is not cached.
  std::optional<std::string> cachedData(const std::string& url);
  // From memory or disk, without the network; null when not cached.
  ui::Image cachedImage(const std::string& url);

  // Bytes and files on disk.
  std::uint64_t diskSize();
  int diskCount();
  void clearMemory();
  void clearDisk();

  std::filesystem::path directory();
  // Seconds a picture's whole download may take, from the load that starts it to its last byte,
  // redirects included (default 30, on the main queue's clock); a download still running then is
  // given up. For downloads started afterwards.
  void setTimeoutSeconds(double seconds);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
