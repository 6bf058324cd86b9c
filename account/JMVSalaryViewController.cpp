/*
 * Offers the stored salary entries in a two-column grid, and a tap on one writes it into the
 * wizard dictionary and pushes the interests step. With an odd number of entries the last one is
 * left out of the grid and shown centred in the footer, so numberOfItems, the footer's view and
 * the footer's height all depend on the same parity and must change together. Cells and footer
 * report a tap through a block that leads to choose. The grid set-up and the header view are
 * shared with the interests step.
 */
#include "account/JMVSalaryViewController.h"

#include "account/JMVInterestingViewController.h"
#include "account/RKAccountForm.h"
#include "api/Utils.h"
#include "model/api/RKSalarysModelWrapper.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "shell/RKAppDelegate.h"

namespace {

// Holds the cell's fixed layout, whose name label ends at 130 + 24 = 154, and doubles as the
// footer's height when the footer shows an entry.
constexpr double kSalaryStepItemHeight = 170;
constexpr double kSalaryStepHeaderHeight = 50;

}  // namespace

// ---- views ----

JMVSalaryCollectionViewCell::JMVSalaryCollectionViewCell() : ui::CollectionViewCell(kIdentifier) {
  itemImageView_ = std::make_shared<ui::ImageView>();
  // Half of the 100 by 100 picture laid out below, which makes it a circle.
  itemImageView_->setCornerRadius(50);
  itemImageView_->setClipsToBounds(true);
  jobLabel_ = std::make_shared<ui::Label>();
  jobLabel_->setTextAlignment(ui::TextAlignment::Center);
  jobLabel_->setFont(ui::Font::systemFontOfSize(15));
  jobLabel_->setTextColor(Utils::colorWithHexString("#666666"));
  button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  // Reads the block at the time of the tap, so a reused cell calls the one set for its present
  // entry.
  button_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (chooseItem_) chooseItem_();
  });
  // The picture and the name lie on the button, so a tap anywhere on the entry chooses it.
  itemImageView_->setUserInteractionEnabled(false);
  jobLabel_->setUserInteractionEnabled(false);
  button_->addSubview(itemImageView_);
  button_->addSubview(jobLabel_);
  contentView()->addSubview(button_);
}

void JMVSalaryCollectionViewCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  const auto size = bounds().size;
  itemImageView_->setFrame({{size.width / 2 - 50, 20}, {100, 100}});
  jobLabel_->setFrame({{0, 130}, {size.width, 24}});
  // The button fills the cell in the cell's own coordinates, so the frames of the picture and name
  // inside it can be reckoned from the cell's size.
  button_->setFrame(bounds());
}

// Writes both picture and name on every call, with fallbacks for a null model or missing values,
// so a reused cell shows nothing of its former entry.
void JMVSalaryCollectionViewCell::setModel(std::shared_ptr<RKSalarysModel> model) {
  model_ = std::move(model);
  jobLabel_->setText(model_ ? model_->profession.value_or("") : "");
  net::ImageCache::shared().setImage(itemImageView_, model_ ? model_->icon.value_or("") : "",
                                     ui::Image::named("default_profession"));
}

// Puts an ordinary entry cell into the footer, so the odd entry looks and reacts like those in the
// grid. This cell is made directly and does not come from the grid's queue.
JMVSalaryCollectionFooterView::JMVSalaryCollectionFooterView() {
  item_ = std::make_shared<JMVSalaryCollectionViewCell>();
  addSubview(item_);
}

// Half the width, starting at a quarter: at 320 the entry spans 80 to 240, as wide as a grid cell
// and centred below the two columns.
void JMVSalaryCollectionFooterView::layoutSubviews() {
  const auto size = bounds().size;
  item_->setFrame({{size.width / 4, 0}, {size.width / 2, size.height}});
}

JMVCollectionReusableViewSectionHeaderView::JMVCollectionReusableViewSectionHeaderView() {
  label_ = std::make_shared<ui::Label>();
  label_->setText("完善资料，为你推荐更合适的广告");
  label_->setTextAlignment(ui::TextAlignment::Center);
  label_->setFont(ui::Font::systemFontOfSize(15));
  label_->setTextColor(Utils::colorWithHexString("#999999"));
  addSubview(label_);
}

void JMVCollectionReusableViewSectionHeaderView::layoutSubviews() { label_->setFrame(bounds()); }

// Builds the grid for both the salary and the interests step, adds it to the screen's view and
// registers the common header. The caller still has to register its own cells and footers and to
// keep the returned pointer.
std::shared_ptr<ui::CollectionView> JMVWizardGrid::make(ui::ViewController& screen) {
  auto root = screen.view();
  root->setBackgroundColor(ui::Color::whiteColor());
  const auto size = root->bounds().size;
  ui::CollectionViewFlowLayout layout;
  // Zero spacing lets items of exactly a half or a third of the width fill a row; any gap would
  // make them too wide to fit side by side.
  layout.minimumInteritemSpacing = 0;
  layout.minimumLineSpacing = 0;
  // Starts below the top offset and is shortened by the same amount, so its lower edge meets that
  // of the view.
  auto grid = std::make_shared<ui::CollectionView>(
      ui::Rect{{0, RKAccountForm::kTop}, {size.width, size.height - RKAccountForm::kTop}}, layout);
  grid->setBackgroundColor(ui::Color::whiteColor());
  // The screen passed in has to implement both collection view interfaces, as it is looked up here
  // once as each.
  grid->setDataSource(screen.selfAs<ui::CollectionViewDataSource>());
  grid->setDelegate(screen.selfAs<ui::CollectionViewDelegate>());
  root->addSubview(grid);
  grid->registerSupplementaryView(ui::CollectionView::SectionHeader, JMVCollectionReusableViewSectionHeaderView::kIdentifier,
                                  [] { return std::make_shared<JMVCollectionReusableViewSectionHeaderView>(); });
  return grid;
}

// ---- screen ----

void JMVSalaryViewController::viewDidLoad() {
  sdk::Analytics::shared().event("myinfo_salary");
  RKBaseController::viewDidLoad();
  // choose writes through this pointer without a check, so a dictionary is made if no earlier step
  // handed one in.
  if (!userInfo_) userInfo_ = std::make_shared<Json>(Json::object());
  salaryCollectionView_ = JMVWizardGrid::make(*this);
  // Registration comes before loading, since the reload makes the grid ask for cells and footers
  // by their identifiers.
  p_initUI();
  p_loadData();
}

void JMVSalaryViewController::p_initUI() {
  setTitle(kTitle);
  auto& grid = *salaryCollectionView_;
  grid.registerCell(JMVSalaryCollectionViewCell::kIdentifier, [] { return std::make_shared<JMVSalaryCollectionViewCell>(); });
  // Two footer classes are registered for the same kind and told apart by identifier;
  // viewForSupplementaryElement picks one by the parity of the list.
  grid.registerSupplementaryView(ui::CollectionView::SectionFooter, JMVSalaryCollectionFooterView::kIdentifier,
                                 [] { return std::make_shared<JMVSalaryCollectionFooterView>(); });
  grid.registerSupplementaryView(ui::CollectionView::SectionFooter, JMVSalaryCollectionFooterViewNull::kIdentifier,
                                 [] { return std::make_shared<JMVSalaryCollectionFooterViewNull>(); });
}

void JMVSalaryViewController::p_loadData() {
  auto wrapper = foundation::Record::fromJson<RKSalarysModelWrapper>(
      foundation::UserDefaults::standardUserDefaults().objectForKey(RKAppDelegate::kSalarysKey));
  // Without a readable stored list the grid stays empty, and an empty list counts as even, so the
  // footer does not look for a last entry.
  if (!wrapper) return;
  dataSource_ = wrapper->salarys;
  salaryCollectionView_->reloadData();
}

int JMVSalaryViewController::numberOfItems(ui::CollectionView&, int) {
  const int count = static_cast<int>(dataSource_.size());
  // Rounds down to an even number: 7 entries give 6 in the grid and the seventh in the footer,
  // while 6 all stay in the grid.
  return count - count % 2;
}

std::shared_ptr<ui::CollectionViewCell> JMVSalaryViewController::cellForItem(ui::CollectionView& collectionView,
                                                                            const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<JMVSalaryCollectionViewCell>(
      collectionView.dequeueReusableCell(JMVSalaryCollectionViewCell::kIdentifier, indexPath));
  auto entry = dataSource_[indexPath.item()];
  cell->setModel(entry);
  // The grid keeps the cell and the screen keeps the grid, so the block holds the screen weakly to
  // avoid a cycle. The entry itself is captured, not its index, so the tap still means the entry
  // shown even if the list is replaced.
  std::weak_ptr<JMVSalaryViewController> weak = selfAs<JMVSalaryViewController>();
  cell->setChooseItem([weak, entry] {
    if (auto self = weak.lock()) self->choose(entry);
  });
  return cell;
}

std::shared_ptr<ui::View> JMVSalaryViewController::viewForSupplementaryElement(ui::CollectionView& collectionView,
                                                                              const std::string& kind,
                                                                              const ui::IndexPath& indexPath) {
  if (kind == ui::CollectionView::SectionHeader) {
    return collectionView.dequeueReusableSupplementaryView(kind, JMVCollectionReusableViewSectionHeaderView::kIdentifier,
                                                           indexPath);
  }
  // An even count, zero included, has no entry left over and gets the other footer.
  if (dataSource_.size() % 2 == 0) {
    return collectionView.dequeueReusableSupplementaryView(kind, JMVSalaryCollectionFooterViewNull::kIdentifier,
                                                           indexPath);
  }
  auto footer = std::dynamic_pointer_cast<JMVSalaryCollectionFooterView>(
      collectionView.dequeueReusableSupplementaryView(kind, JMVSalaryCollectionFooterView::kIdentifier, indexPath));
  if (!footer) return nullptr;
  // An odd count means at least one entry, so back() has something to return; it is the one
  // numberOfItems left out.
  auto entry = dataSource_.back();
  footer->setModel(entry);
  std::weak_ptr<JMVSalaryViewController> weak = selfAs<JMVSalaryViewController>();
  footer->setChooseItem([weak, entry] {
    if (auto self = weak.lock()) self->choose(entry);
  });
  return footer;
}

std::optional<ui::Size> JMVSalaryViewController::sizeForItem(ui::CollectionView&, const ui::IndexPath&) {
  // Half the width gives two entries to a row.
  return ui::Size{view()->bounds().size.width / 2, kSalaryStepItemHeight};
}

std::optional<ui::Size> JMVSalaryViewController::referenceSizeForHeader(ui::CollectionView&, int) {
  return ui::Size{view()->bounds().size.width, kSalaryStepHeaderHeight};
}

std::optional<ui::Size> JMVSalaryViewController::referenceSizeForFooter(ui::CollectionView&, int) {
  // Must follow the same parity as the footer's view: a full item height when it shows the odd
  // entry, otherwise a strip 1 high.
  return ui::Size{view()->bounds().size.width, dataSource_.size() % 2 ? kSalaryStepItemHeight : 1.0};
}

// Stores the entry as a dictionary under "salary", from which the last step reads the "id" for the
// save. The next step gets the same shared object, so choosing again after coming back overwrites
// the earlier answer. A null entry is ignored and the screen stays.
void JMVSalaryViewController::choose(const std::shared_ptr<RKSalarysModel>& entry) {
  if (!entry) return;
  (*userInfo_)["salary"] = entry->toDictionary();
  auto next = std::make_shared<JMVInterestingViewController>();
  next->setUserInfo(userInfo_);
  navigationController()->pushViewController(next, true);
}
