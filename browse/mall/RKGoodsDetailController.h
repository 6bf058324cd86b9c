#pragma once

#include "browse/RKAutoScrollView.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"
#include "shell/RKGoodsPreviewInput.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DLNLabel;
class RKGoodsReleaseModel;
class RKManagerStoreModel;
class RKOnlineCommodityModel;

namespace ui {
class Button;
class Label;
class TableView;
}  // namespace ui

// The goods' picture carousel row.
class RKGoodsDetailTopCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGoodsDetailTopCell";
  RKGoodsDetailTopCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
};

// Title and prices: coin plus cash, market price, delivery fee and stock of fetched goods; the
// selling price alone for the merchant's preview.
class RKGoodDetailCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGoodDetailCell";
  RKGoodDetailCell();
  void setCellWithDetailData(const RKOnlineCommodityModel* goods);
  // The shop's privilege text is taken and not shown.
  void setCellWithPreviewData(const RKGoodsReleaseModel* goods, const std::string& privilegeContent);
  void layoutSubviews() override;

  const std::shared_ptr<DLNLabel>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& previewPriceLab() const { return previewPriceLab_; }
  const std::shared_ptr<ui::Label>& marketPriceLab() const { return marketPriceLab_; }
  const std::shared_ptr<ui::Label>& expressPriceLab() const { return expressPriceLab_; }
  const std::shared_ptr<ui::Label>& stockLab() const { return stockLab_; }
  const std::shared_ptr<ui::View>& detailView() const { return detailView_; }

 private:
  std::shared_ptr<DLNLabel> titleLab_;
  std::shared_ptr<ui::Label> previewPriceLab_;
  std::shared_ptr<ui::Label> marketPriceLab_;
  std::shared_ptr<ui::Label> expressPriceLab_;
  std::shared_ptr<ui::Label> stockLab_;
  std::shared_ptr<ui::View> detailView_;
};

// The description with the shop's name and a phone button.
class RKGoodsDescpCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGoodsDescpCell";
  RKGoodsDescpCell();
  void setCell(const std::string& descp, const std::string& shopName);
  void setPhoneBlock(std::function<void()> block) { phoneBlock_ = std::move(block); }
  void clickPhoneBtn();
  void layoutSubviews() override;

  const std::shared_ptr<DLNLabel>& detailLab() const { return detailLab_; }
  const std::shared_ptr<ui::Label>& shopNameLab() const { return shopNameLab_; }
  const std::shared_ptr<ui::Button>& phoneBtn() const { return phoneBtn_; }

 private:
  std::shared_ptr<ui::Label> descpTitleLab_;
  std::shared_ptr<DLNLabel> detailLab_;
  std::shared_ptr<ui::Label> shopNameLab_;
  std::shared_ptr<ui::Button> phoneBtn_;
  std::function<void()> phoneBlock_;
};

// One online goods item. Opened by the consumer's goods grid (with the button "立即享福利" to
// order it), by the merchant's goods list (no button), or by the goods release screen as the
// preview, whose button "发布宝贝" uploads the pictures and publishes the goods.
class RKGoodsDetailController : public RKBaseController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public RKAutoScrollViewDatasource,
                                public RKAutoScrollViewDelegate,
                                public RKGoodsPreviewInput {
 public:
  static constexpr int kImageSize = 750;
  static constexpr double kBottomButtonHeight = 48;
  static constexpr double kJpegQuality = 0.0001;
  static constexpr const char* kPublishFailed = "网络错误,数据提交失败";
  static constexpr const char* kPublished = "宝贝发布成功";

  ~RKGoodsDetailController() override;

  void setCommodityId(const std::string& commodityId) { commodityId_ = commodityId; }
  void setIsFromShopList(bool isFromShopList) { isFromShopList_ = isFromShopList; }
  // The preview of goods not sent yet: the record to publish (its `images` are set here), the
  // merchant's shop, and the chosen pictures in slot order.
  void setPreview(std::shared_ptr<RKGoodsReleaseModel> releaseData, std::shared_ptr<RKManagerStoreModel> shopInfo,
                  std::vector<ui::Image> imageArr) override;
  bool isPreview() const { return isPreview_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void clickBottomBtn();

  const std::shared_ptr<RKOnlineCommodityModel>& detailData() const { return detailData_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& bottomBtn() const { return bottomBtn_; }
  double bottomBtnHeight() const { return bottomBtnHeight_; }
  const std::shared_ptr<RKAutoScrollView>& autoScrollView() const { return autoScrollView_; }
  // The cloud key of each picture slot, empty until its upload succeeded.
  const std::vector<std::string>& imageKeys() const { return imageKeys_; }
  const std::string& QNToken() const { return QNToken_; }

  int numberOfRows(ui::TableView&, int) override { return 3; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;

  std::size_t numberOfImageInScrollView(RKAutoScrollView&) override;
  void imageAtIndex(RKAutoScrollView&, std::size_t index, ui::ImageView& imageView) override;

 private:
  void loadGoods();
  void loadQNToken(std::function<void()> then = {});
  void publish();
  void uploadOnlineCommodityData();
  void dial(const std::string& phoneNo);
  void fillDescp(RKGoodsDescpCell& cell);
  void updateBottomButton();

  std::string commodityId_;
  bool isPreview_ = false;
  bool isFromShopList_ = false;
  std::shared_ptr<RKOnlineCommodityModel> detailData_;
  std::shared_ptr<RKGoodsReleaseModel> releaseData_;
  std::shared_ptr<RKManagerStoreModel> shopInfo_;
  std::vector<ui::Image> imageArr_;
  std::vector<std::string> imageKeys_;
  bool publishing_ = false;
  std::string QNToken_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> bottomBtn_;
  double bottomBtnHeight_ = kBottomButtonHeight;
  std::shared_ptr<RKAutoScrollView> autoScrollView_;
};
