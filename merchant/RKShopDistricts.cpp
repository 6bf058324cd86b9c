/*
 * Translates between district ids and area texts by walking the district tree. A depth-first
 * search collects the names down to an id, and a match on two or three names leads back to an id;
 * form text is split at blanks first, while picker parts go to the same matcher directly. The
 * functions keep no state, and null nodes or missing children are skipped.
 */
#include "merchant/RKShopDistricts.h"

#include "model/api/RKDistrictsModel.h"
#include "model/api/RKIndustryModel.h"

namespace {

// A node without either name matches nothing, not even an empty part.
bool RKShopDistrictsNamed(const RKDistrictsModel& node, const std::string& name) {
  return (node.districtName && *node.districtName == name) || (node.name && *node.name == name);
}

// Depth-first search for the node with `id`, recording the names on the way down.
bool RKShopDistrictsPath(const RKShopDistricts::Tree& nodes, const std::string& id, std::vector<std::string>& path) {
  for (const auto& node : nodes) {
    if (!node) continue;
    // Pushed before the test so that the path includes the matching node itself, and popped below
    // once neither the node nor its subtree holds the id. On success the early returns skip the
    // pop and leave the whole path standing.
    path.push_back(node->districtName.value_or(node->name.value_or("")));
    if (node->id && *node->id == id) return true;
    if (node->children && RKShopDistrictsPath(*node->children, id, path)) return true;
    path.pop_back();
  }
  return false;
}

std::vector<std::string> RKShopDistrictsSplit(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = text.find(' ', start);
    // Blanks are not merged: "A B " gives "A", "B" and an empty third part, which then counts as a
    // district name.
    parts.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return parts;
}

// The node that names `parts` (see districtIdForArea); the last match in tree order.
std::optional<std::string> RKShopDistrictsMatch(const RKShopDistricts::Tree& tree,
                                                const std::vector<std::string>& parts) {
  if (parts.size() < 2) return std::nullopt;
  std::optional<std::string> found;
  for (const auto& province : tree) {
    // The loop goes on after a match, so a later top-level node of the same name can still replace
    // the result.
    if (!province || !RKShopDistrictsNamed(*province, parts[0]) || !province->children) continue;
    for (const auto& city : *province->children) {
      if (!city || !RKShopDistrictsNamed(*city, parts[1])) continue;
      if (parts.size() < 3) {
        if (city->id) found = city->id;
        break;
      }
      if (!city->children) continue;
      for (const auto& district : *city->children) {
        if (district && RKShopDistrictsNamed(*district, parts[2]) && district->id) {
          found = district->id;
          // Ends only the search within this city; the cities after it are still compared.
          break;
        }
      }
    }
  }
  return found;
}

}  // namespace

namespace RKShopDistricts {

std::string areaText(const Tree& tree, const std::string& districtId) {
  if (districtId.empty()) return "";
  std::vector<std::string> path;
  if (!RKShopDistrictsPath(tree, districtId, path)) return "";
  std::string text;
  for (const auto& name : path) {
    // A nameless level is left out, which avoids a doubled blank in the text.
    if (name.empty()) continue;
    if (!text.empty()) text += ' ';
    text += name;
  }
  return text;
}

std::optional<std::string> districtIdForArea(const Tree& tree, const std::string& areaText) {
  return RKShopDistrictsMatch(tree, RKShopDistrictsSplit(areaText));
}

std::optional<std::string> districtIdForPick(const Tree& tree, const std::string& state, const std::string& city,
                                             const std::string& district) {
  if (state.empty() || city.empty()) return std::nullopt;
  if (district.empty()) return RKShopDistrictsMatch(tree, {state, city});
  if (auto found = RKShopDistrictsMatch(tree, {state, city, district})) return found;
  // Reached only when the three-part match fails, so a tree that does hold the city below a state
  // of the same name takes precedence.
  if (state == city) return RKShopDistrictsMatch(tree, {city, district});
  return std::nullopt;
}

std::string industryName(const std::vector<std::shared_ptr<RKIndustryModel>>& tree, const std::string& industryId) {
  std::string name;
  if (industryId.empty()) return name;
  for (const auto& top : tree) {
    if (!top || !top->children) continue;
    for (const auto& child : *top->children) {
      // A later node with the same id but no name sets the result back to empty.
      if (child && child->id && *child->id == industryId) name = child->name.value_or("");
    }
  }
  return name;
}

}  // namespace RKShopDistricts
