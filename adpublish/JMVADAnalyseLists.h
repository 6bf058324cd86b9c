#pragma once

#include "platform/ui/TableView.h"
#include "shell/RKPagedListController.h"

#include <memory>
#include <vector>

namespace ui {
class Label;
}  // namespace ui

// What the two analysis lists (a shop's ads, an ad's interested users) have in common.

// A label in the lists' font size and colour ("#rrggbb").
std::shared_ptr<ui::Label> jmvAnalyseLabel(double size, const char* color);

// The paging of both lists: pages of 10, and since the service says nothing of the end, a pull
// past the end always asks for the next page.
RKPagedListController::Options jmvAnalysePaging();

// Takes a page that came back: a first page replaces the list, a later one adds to it; empty
// entries are skipped.
template <class Item>
void jmvAnalyseTakePage(std::vector<std::shared_ptr<Item>>& list, const std::vector<std::shared_ptr<Item>>& page,
                        const RKPagedListController::Ticket& ticket, ui::TableView& table) {
  if (ticket.replaces()) list.clear();
  for (const auto& item : page) {
    if (item) list.push_back(item);
  }
  if (ticket.replaces() || !page.empty()) table.reloadData();
}
