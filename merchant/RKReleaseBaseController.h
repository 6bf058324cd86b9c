#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

class RKImgPickView;

namespace ui {
class Button;
class Label;
class ScrollView;
class TextField;
}  // namespace ui

// What the goods and the offer release screens share: the row of picture slots with the
// picture-source sheet and the picker, the form rows, the description row and its editor, and
// no swipe-back (a swipe would throw the entry away).
class RKReleaseBaseController : public RKBaseController,
                                public ui::ImagePickerControllerDelegate,
                                public ui::TextFieldDelegate {
 public:
  static constexpr double kRowHeight = 48;
  static constexpr double kPickedWidth = 320;
  static constexpr double kPickedHeight = 480;
  static constexpr int kPictureSheetTag = 1;

  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }
  // A touch outside the fields closes the keyboard.
  void touchesBegan() override;

  void imagePickerDidFinishPicking(ui::ImagePickerController& picker, const ui::Image& originalImage) override;

  void clickGoodsDescpBtn();

  const std::vector<std::shared_ptr<RKImgPickView>>& pickImageViewArr() const { return pickImageViewArr_; }
  const std::shared_ptr<ui::Label>& goodsDescpLab() const { return goodsDescpLab_; }
  const std::shared_ptr<ui::Button>& goodsDescpBtn() const { return goodsDescpBtn_; }
  const std::shared_ptr<ui::Button>& previewBtn() const { return previewBtn_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  // The chosen pictures in slot order, as the last preview took them.
  const std::vector<ui::Image>& imageArr() const { return imageArr_; }

 protected:
  // The scroll area, the picture slots and their sheet.
  void buildPictureRow(int slots);
  // A row with a caption; its field (when `field`) is returned, laid out from `y`.
  std::shared_ptr<ui::TextField> addFieldRow(const std::string& caption, const std::string& placeholder, double& y,
                                             bool numeric = false);
  // The row that opens a chooser or editor (an arrow row): its text label is returned.
  std::shared_ptr<ui::Label> addChoiceRow(const std::string& caption, const std::string& placeholder, double& y,
                                          std::shared_ptr<ui::Button>& button);
  void addDescriptionRow(double& y);
  void addPreviewButton(double& y, std::function<void()> action);
  void finishLayout(double y);

  bool anyPicture() const;
  std::vector<ui::Image> chosenPictures() const;
  // The description as the record takes it: none while the row still shows its placeholder.
  std::optional<std::string> descriptionText() const;
  void warnTitle(const ui::TextField& field);

  void showPictureSheet();
  void presentPicker(ui::ImagePickerSourceType source);

  std::shared_ptr<ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<RKImgPickView>> pickImageViewArr_;
  std::weak_ptr<RKImgPickView> p_iconImgView_;
  std::shared_ptr<ui::ImagePickerController> p_imagePicker_;
  std::shared_ptr<ui::Label> goodsDescpLab_;
  std::shared_ptr<ui::Button> goodsDescpBtn_;
  std::shared_ptr<ui::Button> previewBtn_;
  bool descpEntered_ = false;
  std::vector<ui::Image> imageArr_;
};
