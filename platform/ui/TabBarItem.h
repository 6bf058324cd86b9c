/*
 * Holds the title, pictures, badge and tag of one tab and reports changes. Each setter of these
 * but setTag stores its value and then calls the observer, which therefore reads the new state.
 */
#pragma once

#include "platform/ui/Image.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

// What a tab shows in the tab bar.
class TabBarItem {
 public:
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title) { title_ = title; changed(); }
  const Image& image() const { return image_; }
  void setImage(const Image& image) { image_ = image; changed(); }
  const Image& selectedImage() const { return selectedImage_; }
  void setSelectedImage(const Image& image) { selectedImage_ = image; changed(); }
  // Absent: no badge; an empty text shows a dot.
  const std::optional<std::string>& badgeValue() const { return badge_; }
  void setBadgeValue(const std::optional<std::string>& badge) { badge_ = badge; changed(); }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // There is one observer at a time: a new one replaces the last, and nullptr ends the calls.
  void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  // Runs even when the new value equals the old.
  void changed() {
    if (observer_) observer_();
  }
  std::string title_;
  Image image_;
  Image selectedImage_;
  std::optional<std::string> badge_;
  int tag_ = 0;
  std::function<void()> observer_;
};

}  // namespace ui
