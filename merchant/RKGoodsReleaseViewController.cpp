/*
 * Runs the form on which a merchant enters goods and passes them on to a preview. viewDidLoad lays
 * out the rows and creates one release model, which each press of the preview button refills from
 * the fields. The industry takes another way: a chooser screen hands back name and id through a
 * callback, and the id waits in p_industryId_ until the preview. Leaving a price or stock field
 * only raises a message; what stops a faulty form is the check in the preview step.
 */
#include "merchant/RKGoodsReleaseViewController.h"

#include "merchant/RKReleaseCheck.h"
#include "merchant/RKImgPickView.h"
#include "merchant/RKIndustryController.h"
#include "model/api/RKIndustryModel.h"
#include "model/api/RKIndustryModelWrapper.h"
#include "model/merchant/RKGoodsReleaseModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TextField.h"
#include "shell/RKGoodsPreviewInput.h"
#include "shell/UIColor+HexString.h"

namespace {

constexpr const char* kGoodsReleaseIndustrysKey = "USERDEFAULTS_BASICDATA_INDUSTRYS";

// The stored industry tree, read anew at each use.
std::vector<std::shared_ptr<RKIndustryModel>> goodsReleaseIndustries() {
  Json stored = foundation::UserDefaults::standardUserDefaults().objectForKey(kGoodsReleaseIndustrysKey);
  auto wrapper = foundation::Record::fromJson<RKIndustryModelWrapper>(stored);
  // Without a wrapper the list is empty, so the chooser opens with no groups instead of failing.
  return wrapper ? wrapper->industrys : std::vector<std::shared_ptr<RKIndustryModel>>{};
}

}  // namespace

// A null shop is replaced by an empty model, because viewDidLoad reads shopInfo_->id without a
// check.
RKGoodsReleaseViewController::RKGoodsReleaseViewController(std::shared_ptr<RKManagerStoreModel> shopInfo)
    : shopInfo_(shopInfo ? std::move(shopInfo) : std::make_shared<RKManagerStoreModel>()) {}

void RKGoodsReleaseViewController::viewDidLoad() {
  RKReleaseBaseController::viewDidLoad();
  setTitle(kTitle);
  buildPictureRow(4);
  // The picture row has to be built first, since front() needs at least one slot.
  double y = pickImageViewArr_.front()->frame().maxY() + 20;
  goodTitleField_ = addFieldRow("标题", "请输入宝贝标题(60字以内)", y);
  industryLab_ = addChoiceRow("行业", "请选择行业", y, industryBtn_);
  // The actions hold the screen weakly, so a button does not keep its own screen alive.
  std::weak_ptr<RKGoodsReleaseViewController> weak = selfAs<RKGoodsReleaseViewController>();
  industryBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickChooseIndustryBtn();
  });
  y += 10;
  originalCostField_ = addFieldRow("市场价(元)", "请输入市场价", y, true);
  nowCostField_ = addFieldRow("现价(元)", "请输入现价", y, true);
  inventoryField_ = addFieldRow("库存", "请输入库存数量", y, true);
  inventoryField_->setKeyboardType(ui::KeyboardType::NumberPad);
  y += 10;
  addDescriptionRow(y);
  addPreviewButton(y, [weak] {
    if (auto self = weak.lock()) self->clickPreviewGoodsBtn();
  });
  finishLayout(y);

  releaseData_ = std::make_shared<RKGoodsReleaseModel>();
  releaseData_->shopId = shopInfo_->id;
}

// Tells the fields apart by address. A price or stock beyond its limit brings up a message, but
// the typed text stays: a stock of 1000000 warns, 999999 does not.
void RKGoodsReleaseViewController::textFieldDidEndEditing(ui::TextField& field) {
  if (&field == goodTitleField_.get()) {
    warnTitle(field);
  } else if (&field == originalCostField_.get() || &field == nowCostField_.get()) {
    if (RKReleaseCheck::floatValue(field.text()) > kPriceLimit) showAlertMessage(std::string(kPriceTooHigh));
  } else if (&field == inventoryField_.get()) {
    if (RKReleaseCheck::integerValue(field.text()) >= kStockLimit) showAlertMessage(std::string(kStockTooHigh));
  }
}

void RKGoodsReleaseViewController::clickChooseIndustryBtn() {
  view()->endEditing(true);
  auto chooser = std::make_shared<RKIndustryController>();
  chooser->setIndustryArr(goodsReleaseIndustries());
  chooser->setSelectedStr(industryLab_->text());
  std::weak_ptr<RKGoodsReleaseViewController> weak = selfAs<RKGoodsReleaseViewController>();
  // Label and id change together, so the visible name and the id sent on stay a pair.
  chooser->setIndustryChooseBlock([weak](const std::string& name, const std::string& industryId) {
    auto self = weak.lock();
    if (!self) return;
    self->industryLab_->setText(name);
    self->industryLab_->setTextColor(HexString::colorWithHexString("#333333"));
    self->p_industryId_ = industryId;
  });
  if (auto* navigation = navigationController()) navigation->pushViewController(chooser, true);
}

void RKGoodsReleaseViewController::clickPreviewGoodsBtn() {
  view()->endEditing(true);
  releaseData_->title = goodTitleField_->text();
  releaseData_->marketPrice = originalCostField_->text();
  releaseData_->advicePrice = nowCostField_->text();
  releaseData_->stock = inventoryField_->text();
  releaseData_->descp = descriptionText();
  releaseData_->industryId = p_industryId_.value_or("");
  // The model is already refilled here, so after a fault it holds the new values, while imageArr_
  // keeps the pictures of the last form that passed.
  if (auto fault = RKReleaseCheck::firstFault(releaseData_->toDictionary(), anyPicture())) {
    showAlertMessage(*fault);
    return;
  }
  imageArr_ = chosenPictures();
  auto screen = ui::ScreenFactory::instantiate("RKBrowse", "RKGoodsDetailController",
                                               Json{{"isPreview", true}, {"isFromShopList", false}});
  // The preview gets its data before it is pushed; a screen without this interface would be pushed
  // unfilled.
  if (auto preview = std::dynamic_pointer_cast<RKGoodsPreviewInput>(screen)) {
    preview->setPreview(releaseData_, shopInfo_, imageArr_);
  }
  if (screen) {
    if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
  }
}
