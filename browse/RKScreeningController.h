#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// A small filter screen: whether the ads shown should be the answered ones, the unanswered ones or
// any. The liked filter is not shown; its value passes through to the result unchanged.
class RKScreeningController : public RKBaseController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
 public:
  // Receives (interested, favorited): "" any, "1" yes, "0" no.
  using ScreenResultBlock = std::function<void(const std::string& interested, const std::string& favorited)>;
  static constexpr const char* kStoryboard = "RKBrowse";
  static constexpr const char* kIdentifier = "RKScreeningController";
  static constexpr double kRowHeight = 48;
  static constexpr double kHeaderHeight = 36;

  RKScreeningController();

  void loadView() override;
  void viewDidLoad() override;

  // Set before the view loads. An absent value, or one that is not a text, means "any".
  void setInterested(std::optional<std::string> interested) { interested_ = std::move(interested); }
  void setFavorited(std::optional<std::string> favorited) { favorited_ = std::move(favorited); }
  void setScreenResultBlock(ScreenResultBlock block) { screenResultBlock_ = std::move(block); }
  // The opener's arguments: {"interested", "favorited"}; a value that is not a text means "any".
  void setArguments(const Json& arguments);

  // Reads the marks into the two values, hands them to the result block and goes back.
  void done();

  const std::optional<std::string>& interested() const { return interested_; }
  const std::optional<std::string>& favorited() const { return favorited_; }
  const std::array<std::string, 3>& interestedMarks() const { return interestedMarks_; }
  const std::array<std::string, 3>& favoritedMarks() const { return favoritedMarks_; }
  const std::shared_ptr<ui::TableView>& screeningTable() const { return screeningTable_; }

  int numberOfSections(ui::TableView&) override { return 1; }
  int numberOfRows(ui::TableView&, int) override { return 3; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return kHeaderHeight; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;

 private:
  static std::array<std::string, 3> marksFor(const std::optional<std::string>& value);
  static void applyMarks(const std::array<std::string, 3>& marks, std::optional<std::string>& value);
  void clickCheck(int tag);
  void layoutTable();

  std::shared_ptr<ui::TableView> screeningTable_;
  std::optional<std::string> interested_;
  std::optional<std::string> favorited_;
  ScreenResultBlock screenResultBlock_;
  std::array<std::string, 3> interestedMarks_;
  std::array<std::string, 3> favoritedMarks_;
};
