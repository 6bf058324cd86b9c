#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/WebViewDelegate.h"
#include "shell/RKWebViewController.h"

#include <memory>
#include <string>

namespace ui {
class ScriptBridge;
}

// A web page of the service (an activity of a banner, or the earnings ranking) that talks to the
// app through the script bridge: it can share, send analytics events, have a service request
// signed for the logged-in user, open a shop's profile and hide the share button. The bridge
// serves only pages on the service's hosts (bridgeOrigins).
class RKActivitiesViewController : public RKWebViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kIdentifier = "RKActivitiesViewController";
  // What every bridge call is answered with unless it returns something.
  static constexpr const char* kResponseText = "Response from app";
  static constexpr const char* kRankingTitle = "排行榜";
  static constexpr const char* kRankingPath = "/app/ranking/appranklist.html";

  // {"activityUrl", "activityTitle", "imgUrl", "isRanking"}.
  static std::shared_ptr<RKActivitiesViewController> withArguments(const Json& arguments);
  ~RKActivitiesViewController() override;

  void viewDidLoad() override;
  // Walks back through the page's history before leaving the screen.
  void onReturnBtnClicked() override;

  const std::string& activityUrl() const { return activityUrl_; }
  void setActivityUrl(const std::string& url) { activityUrl_ = url; }
  const std::string& activityTitle() const { return activityTitle_; }
  void setActivityTitle(const std::string& title) { activityTitle_ = title; }
  const std::string& imgUrl() const { return imgUrl_; }
  void setImgUrl(const std::string& imgUrl) { imgUrl_ = imgUrl; }
  bool isRanking() const { return isRanking_; }
  void setIsRanking(bool isRanking) { isRanking_ = isRanking; }

  const std::string& rankingNum() const { return rankingNum_; }
  const std::string& shareContentStr() const { return shareContentStr_; }
  const std::string& shareUrlStr() const { return shareUrlStr_; }
  bool isHiddenShareBtn() const { return isHiddenShareBtn_; }
  const std::shared_ptr<ui::ScriptBridge>& bridge() const { return bridge_; }

  // The share button's action.
  void shareCurrentPage();

  // Whether the page opens an address at all: http and https only.
  static bool opensAddress(const std::string& url);
  // A phone number as the ranking share shows it: its first three characters, "xxxx" and the four
  // from the eighth on; a number shorter than eleven characters keeps only what is there of the
  // first three.
  static std::string maskedPhone(const std::string& phone);
  // The signature headers for a request's signing source, with the stored user's id and phone.
  static Json signatureHeaders(const std::string& requestDescp);
  // A shop id as a page may send it (text or number), when it is digits only.
  static std::optional<std::string> shopIdFrom(const Json& value);

  void webViewDidStartLoad(ui::WebView&) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webViewDidFailLoad(ui::WebView&, const std::string&) override;

 private:
  void setUpBridge();
  void openShop(const std::string& shopId);

  std::string activityUrl_;
  std::string activityTitle_;
  std::string imgUrl_;
  bool isRanking_ = false;
  std::string rankingNum_;
  std::string shareContentStr_;
  std::string shareUrlStr_;
  bool isHiddenShareBtn_ = false;
  std::shared_ptr<ui::ScriptBridge> bridge_;
};
