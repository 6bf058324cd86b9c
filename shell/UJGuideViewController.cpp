/*
 * Runs a paged guide whose look follows the scroll offset. loadView builds the views, and
 * viewDidLoad fills the scroller with pages and only then becomes its delegate. While the scroller
 * moves, scrollViewDidScroll shifts the text, fades a background, raises the enter button and
 * updates the page indicator, whose current page is the shared record of where the guide stands.
 * When the scroller comes to rest, scrollViewDidEndDecelerating settles what the scroll left
 * halfway and plays the spring animations. The enter button stores the seen flag and leaves.
 */
#include "shell/UJGuideViewController.h"

#include "api/RKLog.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/RKAppDelegate.h"

#include <cmath>
#include <functional>

// Row i fills page i. A change in the number of rows needs more than kPageCount: viewDidLoad reads
// guideViewArr_ up to index 3, and the backgrounds and the cases in scrollViewDidScroll are
// written out for four pages.
const UJGuideViewController::Page UJGuideViewController::kPages[kPageCount] = {
    {"main01", "机智答题  赚取佣金", "周边折扣商家玩赚Orvalo"},
    {"main02", "Orvalo友佣金  一目了然", "随时查看排行榜我要上榜"},
    {"main03", "优惠买单  佣金抵扣", "随时赚钱随时用返利到账"},
    {"main04", "O币专享  限时秒杀", "实惠低价商品1O币抢购"},
};

namespace {

constexpr double kEnterWidth = 160;
constexpr double kEnterHeight = 42;
// Measured from the screen's bottom up to the indicator's top edge; with its height of 20, the
// lower edge lies 72 above the bottom.
constexpr double kPageControlBottom = 92;

// The guide's root view: lays out what its screen's constraints say.
class GuideRootView : public ui::View {
 public:
  explicit GuideRootView(std::function<void()> layout) : layout_(std::move(layout)) {}
  void layoutSubviews() override {
    if (layout_) layout_();
  }

 private:
  std::function<void()> layout_;
};

// The width of the main screen's bounds: pages are this far apart.
double screenWidth() { return ui::Window::screenSize().width; }

// Aspect fill can make the picture larger than the screen, so the view clips what hangs over.
std::shared_ptr<ui::ImageView> background(const std::string& name) {
  auto view = std::make_shared<ui::ImageView>(ui::Rect{{}, ui::Window::screenSize()});
  view->setImage(ui::Image::named(name));
  view->setContentMode(ui::ContentMode::ScaleAspectFill);
  view->setClipsToBounds(true);
  return view;
}

}  // namespace

void UJGuideViewController::loadView() {
  // What the guide's layout file holds: four backgrounds (the first on top, a little
  // transparent), the page scroller, the page indicator and the enter button below the screen.
  auto root = std::make_shared<GuideRootView>([this] { layoutGuide(); });
  root->setFrame({{}, ui::Window::screenSize()});
  root->setBackgroundColor(ui::Color::whiteColor());
  root->setClipsToBounds(true);

  // Added from the fourth to the first, so that fading the background of one page uncovers that of
  // the next. The scroller comes after them and is clear, which keeps them visible behind the
  // pages.
  guideBg04_ = background("guide_bg04");
  guideBg03_ = background("guide_bg03");
  guideBg02_ = background("guide_bg02");
  guideBg01_ = background("guide_bg01");
  guideBg01_->setAlpha(0.7);
  for (const auto& bg : {guideBg04_, guideBg03_, guideBg02_, guideBg01_}) root->addSubview(bg);

  pageScrollView_ = std::make_shared<ui::ScrollView>(root->bounds());
  pageScrollView_->setPagingEnabled(true);
  pageScrollView_->setShowsHorizontalScrollIndicator(false);
  pageScrollView_->setShowsVerticalScrollIndicator(false);
  pageScrollView_->setBackgroundColor(ui::Color::clearColor());
  root->addSubview(pageScrollView_);

  pageControl_ = std::make_shared<ui::PageControl>();
  // Taps must not change the page here: the indicator only follows the scroll offset.
  pageControl_->setUserInteractionEnabled(false);
  root->addSubview(pageControl_);

  enterButton_ = std::make_shared<ui::Button>();
  enterButton_->setTitle(kEnterTitle);
  enterButton_->setTitleColor(ui::Color::rgb255(0xe3, 0x38, 0x3e));
  enterButton_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(17));
  enterButton_->setBackgroundColor(ui::Color::whiteColor());
  enterButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickEnterButton(); });
  root->addSubview(enterButton_);

  setView(root);
}

void UJGuideViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setFrame({{}, ui::Window::screenSize()});
  enterButton_->setCornerRadius(2);

  const double W = screenWidth();
  const double w = pageScrollView_->frame().width();
  const double h = pageScrollView_->frame().height();
  // Page i starts at i screen widths: on a screen 320 wide the pages lie at 0, 320, 640 and 960.
  for (int i = 0; i < kPageCount; ++i) {
    auto page = std::make_shared<RKGuideUnitView>();
    page->setFrame({i * W, 0, w, h}, kPages[i].image, kPages[i].title, kPages[i].content);
    pageScrollView_->addSubview(page);
    guideViewArr_.push_back(page);
  }
  guidePage1_ = guideViewArr_[0];
  guidePage2_ = guideViewArr_[1];
  guidePage3_ = guideViewArr_[2];
  guidePage4_ = guideViewArr_[3];
  // In page order, the reverse of the stacking order: scrollViewDidEndDecelerating takes index k
  // as the background of page k.
  guideBgImgArr_ = {guideBg01_, guideBg02_, guideBg03_, guideBg04_};

  pageControl_->setNumberOfPages(kPageCount);
  pageControl_->setCurrentPage(0);

  pageScrollView_->setDelegate(selfAs<ui::ScrollViewDelegate>());
  // Four screen widths across; the height of 0 leaves nothing to scroll vertically.
  pageScrollView_->setContentSize({kPageCount * W, 0});

  if (ui::NavigationController* navigation = navigationController()) navigation->setNavigationBarHidden(true);
  view()->setNeedsLayout();
  view()->layoutIfNeeded();
}

void UJGuideViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  ui::Application::shared().setStatusBarHidden(true, ui::StatusBarAnimation::Fade);
}

void UJGuideViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  ui::Application::shared().setStatusBarHidden(false, ui::StatusBarAnimation::Fade);
}

// Only marks the layout as due, so a caller that wants the button moved at once, as the scroll and
// the spring do, follows it with layoutIfNeeded. Before the view is loaded the value is just kept
// for the first layout.
void UJGuideViewController::setEnterBtnBottomCon(double value) {
  enterBtnBottomCon_ = value;
  if (isViewLoaded()) view()->setNeedsLayout();
}

// On a screen 568 high, the hidden value of -50 puts the button's top at 568 + 50 - 42 = 576, out
// of sight, and the risen value of 20 puts it at 506.
void UJGuideViewController::layoutGuide() {
  ui::Rect bounds = view()->bounds();
  pageControl_->setFrame({0, bounds.height() - kPageControlBottom, bounds.width(), 20});
  enterButton_->setFrame({(bounds.width() - kEnterWidth) / 2, bounds.height() - enterBtnBottomCon_ - kEnterHeight,
                          kEnterWidth, kEnterHeight});
}

// Null when the indicator's index has no page, for instance before viewDidLoad has filled the
// array; callers must check.
RKGuideUnitView* UJGuideViewController::currentPage() const {
  int index = pageControl_->currentPage();
  if (index < 0 || index >= static_cast<int>(guideViewArr_.size())) return nullptr;
  return guideViewArr_[index].get();
}

void UJGuideViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  pageScrollViewStartXOffset_ = static_cast<long>(scrollView.contentOffset().x);
}

void UJGuideViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double W = screenWidth();
  const double V = view()->bounds().width();
  const double x = scrollView.contentOffset().x;

  // No scrolling beyond the first or the last page; back inside, it comes back on.
  scrollView.setScrollEnabled(!(x < 0 || x + W > scrollView.contentSize().width));

  // The text of the page being left moves at half speed against the scroll.
  const int shown = pageControl_->currentPage();
  // The indicator still holds the page from the previous scroll event. At a width of 320, an
  // offset of 100 on page 0 shifts its text by -50; once page 1 is current, an offset of 200 gives
  // its text (200 - 320) * -0.5 = 60, which shrinks to 0 as the page arrives.
  if (RKGuideUnitView* page = currentPage()) {
    double offset = (x - shown * W) * -0.5;
    page->setDetailViewCenterCon(offset);
    page->setDetailXLeftCon(offset);
    page->layoutIfNeeded();
  }

  // The background of the page being left fades; the enter button rises with the last page.
  const int p = static_cast<int>(x / W);
  // Runs from 1 with page p at rest down towards 0 as the next one arrives: at a width of 320, an
  // offset of 80 gives p = 0 and a = 240 / 320 = 0.75. Exactly at 320, p is already 1, so the
  // first background keeps the alpha of the last event before that.
  const double a = std::fabs(x - (p + 1) * W) / W;
  switch (p) {
    case 0:
      // Scaled by the alpha that loadView set, so the picture does not jump when the first scroll
      // begins.
      guideBg01_->setAlpha(0.7 * a);
      break;
    case 1:
      guideBg02_->setAlpha(a);
      break;
    case 2:
      guideBg03_->setAlpha(a);
      if (a <= 1) {
        // Maps a from 1 to 0 onto -50 to 20: halfway, 0.5 * 70 - 50 = -15. Scrolling back lowers
        // the button the same way.
        setEnterBtnBottomCon((1 - a) * (kEnterRisenBottom - kEnterHiddenBottom) + kEnterHiddenBottom);
        view()->layoutIfNeeded();
      }
      break;
    case 3:
      guideBg04_->setAlpha(a);
      break;
    default:
      break;
  }

  // Switches at the halfway point: at a width of 320, an offset of 159 still gives page 0 and 160
  // gives page 1. It stays last because the text shift above needs the page shown until now.
  pageControl_->setCurrentPage(static_cast<int>(std::floor((x - V / 2) / V)) + 1);
}

void UJGuideViewController::scrollViewDidEndDecelerating(ui::ScrollView& /*scrollView*/) {
  if (!currentPage()) return;
  // The scroller may come to rest in one step rather than many: the backgrounds of the pages
  // left behind finish fading out.
  for (int k = 0; k < pageControl_->currentPage(); ++k) guideBgImgArr_[k]->setAlpha(0);
  // The check at the top has made this index valid.
  std::weak_ptr<RKGuideUnitView> weakPage = guideViewArr_[pageControl_->currentPage()];
  // Runs `fn` on the page while it still exists (animations end after the screen may be gone).
  auto onPage = [weakPage](std::function<void(RKGuideUnitView&)> fn) {
    return [weakPage, fn] {
      if (auto page = weakPage.lock()) fn(*page);
    };
  };
  // Text and picture have separate rest positions because their springs start at different times.
  auto textAtRest = onPage([](RKGuideUnitView& page) {
    page.setDetailViewCenterCon(0);
    page.setDetailXLeftCon(0);
  });
  auto imageAtRest = onPage([](RKGuideUnitView& page) {
    page.setMainImgXCon(0);
    page.setMainImgXLeft(RKGuideUnitView::kImageLeft);
  });
  auto layOut = onPage([](RKGuideUnitView& page) { page.layoutIfNeeded(); });

  // A short pull to the left, then the picture and, a little later, the text spring back.
  ui::View::animate(0.2, onPage([](RKGuideUnitView& page) {
                      page.setDetailViewCenterCon(-10);
                      page.setDetailXLeftCon(-10);
                      page.setMainImgXCon(-10);
                      page.setMainImgXLeft(RKGuideUnitView::kImageLeft - 10);
                      page.layoutIfNeeded();
                    }));
  // Does not wait for the pull to complete. The text's spring is started from inside the picture's
  // block with a delay of 0.1, and each completion sets the rest values once more.
  ui::View::animateWithSpring(
      2.0, 0, 0.3, 6.0, 0,
      [=] {
        imageAtRest();
        layOut();
        ui::View::animateWithSpring(
            1.0, 0.1, 0.3, 6.0, 0,
            [=] {
              textAtRest();
              layOut();
            },
            [=](bool) { textAtRest(); });
      },
      [=](bool) { imageAtRest(); });

  // Only the last page shows the button: it springs from where the scroll left it, about 20, to
  // its resting 15.
  if (pageControl_->currentPage() == kPageCount - 1) {
    ui::View::animateWithSpring(
        1.0, 0, 0.3, 15.0, 0,
        [this] {
          setEnterBtnBottomCon(kEnterRestingBottom);
          view()->layoutIfNeeded();
        },
        [=](bool) { textAtRest(); });
  }
}

void UJGuideViewController::clickEnterButton() {
  auto keep = shared_from_this();  // the login check replaces the root that holds this screen
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  // Stored before either way out, so the guide counts as seen whether it was pushed or is the
  // root.
  defaults.setObject(RKAppDelegate::kDoNotShowGuideKey, true);
  defaults.synchronize();
  // A name means that another screen pushed the guide, so it goes back there and the login check
  // is not run.
  if (!fromVCName_.empty()) {
    if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
    return;
  }
  if (RKAppDelegate* delegate = RKAppDelegate::sharedDelegate()) {
    delegate->showLoginViewOrNot();
  } else {
    RKLog::write("no application delegate to run the login check");
  }
}
