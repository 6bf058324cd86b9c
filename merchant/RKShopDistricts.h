#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RKDistrictsModel;
class RKIndustryModel;

// How the shop forms turn the stored district and industry trees into texts and back.
namespace RKShopDistricts {
using Tree = std::vector<std::shared_ptr<RKDistrictsModel>>;

// The area text of a district id: the `districtName`s from the top of the tree down to the node
// with that id, joined by single blanks. The id may name a node at any level, so a municipality's
// district (two levels: city, district) reads as well as a province's (three). Empty when no node
// has that id.
std::string areaText(const Tree& tree, const std::string& districtId);

// The district id an area text names ("province city district", or "city district" in a
// municipality): for every top-level node named as part 1 and every child named as part 2, the
// child itself with two parts, else its first child named as part 3. The last match in tree order
// wins. A node is named by its `districtName` or its full `name` (a map answers "黄浦区" where the
// tree's short name is "黄浦"). Nothing for a single part or no match.
std::optional<std::string> districtIdForArea(const Tree& tree, const std::string& areaText);

// The district id a place of the area picker names (its province, city and district wheels):
// "state city district" as the tree holds them; a municipality, which the picker shows as its own
// city ("上海市 上海市 黄浦区") where the tree has two levels, by "city district"; a city without
// districts (an empty `district`) by the city itself. Nothing when the tree holds no such place.
std::optional<std::string> districtIdForPick(const Tree& tree, const std::string& state, const std::string& city,
                                             const std::string& district);

// The name of the second-level industry with that id (the last in tree order); empty when none.
std::string industryName(const std::vector<std::shared_ptr<RKIndustryModel>>& tree, const std::string& industryId);
}  // namespace RKShopDistricts
