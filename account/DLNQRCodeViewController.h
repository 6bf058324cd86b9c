#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>

// Square QR pictures of texts: dark modules on a transparent ground with a three-module quiet
// zone, so that the view behind must be light.
class QRCodeGenerator {
 public:
  // Null for an empty text or one that cannot be encoded.
  static ui::Image qrImageForString(const std::string& text, double imageSize);

  QRCodeGenerator() = delete;
};

// The user's promotion link as a QR code ("二维码"), for another person to scan and download the
// app with this user as referrer.
class DLNQRCodeViewController : public RKBaseController {
 public:
  static constexpr const char* kTitle = "二维码";
  static constexpr const char* kCaption = "扫一扫二维码，下载Orvalo";

  void viewDidLoad() override;

  const std::shared_ptr<ui::ImageView>& qrImgView() const { return qrImgView_; }

 private:
  std::shared_ptr<ui::ImageView> qrImgView_;
};
