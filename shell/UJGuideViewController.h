#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "shell/RKGuideUnitView.h"

#include <memory>
#include <string>
#include <vector>

// The first-run guide: four swipeable pages over four background pictures that fade while
// scrolling, a page indicator, and an enter button that rises as the last page comes in. It is
// the window's root until its enter button is tapped once; the about screen can push it again
// (with fromVCName set), and then the enter button goes back. A plain screen: no bar buttons,
// no page analytics.
class UJGuideViewController : public ui::ViewController, public ui::ScrollViewDelegate {
 public:
  static constexpr int kPageCount = 4;
  static constexpr const char* kEnterTitle = "立即体验";
  // Where the enter button's bottom edge rests, measured up from the screen's bottom: hidden below
  // the screen, risen with the last page, and sprung into place on it.
  static constexpr double kEnterHiddenBottom = -50;
  static constexpr double kEnterRisenBottom = 20;
  static constexpr double kEnterRestingBottom = 15;

  struct Page {
    const char* image;
    const char* title;
    const char* content;
  };
  static const Page kPages[kPageCount];

  UJGuideViewController() = default;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // The enter button: remembers that the guide was seen, then goes back to the screen that
  // pushed it, or runs the login check.
  void clickEnterButton();

  const std::string& fromVCName() const { return fromVCName_; }
  void setFromVCName(const std::string& name) { fromVCName_ = name; }

  const std::shared_ptr<ui::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<ui::Button>& enterButton() const { return enterButton_; }
  const std::shared_ptr<ui::ImageView>& guideBg01() const { return guideBg01_; }
  const std::shared_ptr<ui::ImageView>& guideBg02() const { return guideBg02_; }
  const std::shared_ptr<ui::ImageView>& guideBg03() const { return guideBg03_; }
  const std::shared_ptr<ui::ImageView>& guideBg04() const { return guideBg04_; }
  // The enter button's bottom edge above the screen's bottom (negative: below it).
  double enterBtnBottomCon() const { return enterBtnBottomCon_; }
  void setEnterBtnBottomCon(double value);

  const std::vector<std::shared_ptr<RKGuideUnitView>>& guideViewArr() const { return guideViewArr_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& guideBgImgArr() const { return guideBgImgArr_; }
  long pageScrollViewStartXOffset() const { return pageScrollViewStartXOffset_; }

 private:
  // Places what the constraints decide (the enter button); the root view calls it on layout.
  void layoutGuide();
  RKGuideUnitView* currentPage() const;

  std::string fromVCName_;
  std::shared_ptr<ui::ScrollView> pageScrollView_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::shared_ptr<ui::Button> enterButton_;
  std::shared_ptr<ui::ImageView> guideBg01_, guideBg02_, guideBg03_, guideBg04_;
  double enterBtnBottomCon_ = kEnterHiddenBottom;
  std::shared_ptr<RKGuideUnitView> guidePage1_, guidePage2_, guidePage3_, guidePage4_;
  std::vector<std::shared_ptr<RKGuideUnitView>> guideViewArr_;
  std::vector<std::shared_ptr<ui::ImageView>> guideBgImgArr_;
  long pageScrollViewStartXOffset_ = 0;
};
