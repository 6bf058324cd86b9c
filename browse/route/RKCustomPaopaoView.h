#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}  // namespace ui

// The shop's callout on the route's end marker: name, address and the navigate button, which
// asks for the hand-off to the map app (1) when one is installed, else to web navigation (2).
class RKCustomPaopaoView : public ui::View {
 public:
  using DaoHangBlock = std::function<void(int kind)>;

  static constexpr const char* kNavigateTitle = "导航";
  // The URL the map app takes; whether it can be opened tells whether the app is installed.
  static constexpr const char* kMapAppURL = "baidumap://";

  RKCustomPaopaoView();
  static std::shared_ptr<RKCustomPaopaoView> loadFromNib();

  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& adressLab() const { return adressLab_; }
  const std::shared_ptr<ui::Button>& daohangBtn() const { return daohangBtn_; }

  const DaoHangBlock& daoHangBlock() const { return daoHangBlock_; }
  void setDaoHangBlock(DaoHangBlock block) { daoHangBlock_ = std::move(block); }

  void setTitle(const std::string& title, const std::string& adress);
  void clickDaohangBtn(ui::Button& sender);

 private:
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<ui::Label> adressLab_;
  std::shared_ptr<ui::Button> daohangBtn_;
  DaoHangBlock daoHangBlock_;
};
