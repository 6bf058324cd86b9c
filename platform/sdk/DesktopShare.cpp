#include "platform/sdk/DesktopShare.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QDebug>
#include <QRegularExpression>
#include <QString>

namespace sdk {

namespace {

// The first line of the text, cut to a length a sheet's title can show.
std::string headline(const std::string& text) {
  QString line = QString::fromStdString(text).section(QRegularExpression("[\r\n]"), 0, 0).trimmed();
  if (line.size() > 40) line = line.left(39) + QStringLiteral("…");
  return line.toStdString();
}

// The text as a toast can show it: a few lines at most.
std::string shareToastText(const std::string& text) {
  QString shown = QString::fromStdString(text).trimmed();
  if (shown.size() > 80) shown = shown.left(79) + QStringLiteral("…");
  return shown.toStdString();
}

}  // namespace

std::string DesktopShare::platformTitle(const std::string& platform) {
  if (platform == kSharePlatformSina) return "新浪微博";
  if (platform == kSharePlatformWechatSession) return "微信好友";
  if (platform == kSharePlatformWechatTimeline) return "微信朋友圈";
  if (platform == kSharePlatformQzone) return "QQ空间";
  if (platform == kSharePlatformQQ) return "QQ";
  return platform;
}

void DesktopShare::present(ui::ViewController* presenter, size_t index) {
  const ShareRecord& record = records()[index];
  // The text comes from the screen (a page's, a user's): it stays out of the log.
  qInfo("share: a share sheet was shown");
  ui::View* anchor = presenter && presenter->isViewLoaded() ? presenter->view().get() : nullptr;
  if (!(anchor && anchor->window()) && !ui::Window::keyWindow()) return;  // recorded, nothing to show in

  std::vector<std::string> titles;
  for (const std::string& platform : record.platforms) titles.push_back(platformTitle(platform));
  std::string title = "分享到";
  if (std::string line = headline(record.shareText); !line.empty()) title += "\n" + line;
  std::weak_ptr<bool> alive = alive_;
  std::vector<std::string> platforms = record.platforms;
  std::string text = shareToastText(record.shareText);
  auto sheet = std::make_shared<ui::ActionSheet>(
      title, std::optional<std::string>("取消"), std::nullopt, titles,
      [this, alive, index, platforms, text](ui::ActionSheet& s, int button) {
        int first = s.firstOtherButtonIndex();
        if (alive.expired() || first < 0 || button < first) return;
        size_t chosen = static_cast<size_t>(button - first);
        if (chosen >= platforms.size()) return;  // the cancel button
        recordChoice(index, platforms[chosen]);
        // What the share would have sent, and that it was not sent.
        if (ui::Window* window = ui::Window::keyWindow()) {
          std::string detail = text.empty() ? std::string() : text + "\n";
          detail += "这台电脑上没有" + platformTitle(platforms[chosen]) + "，内容没有发出";
          ui::ProgressHUD::showToast(*window, "分享到" + platformTitle(platforms[chosen]), detail, 3.0);
        }
      });
  sheet->showInView(anchor);
}

}  // namespace sdk
