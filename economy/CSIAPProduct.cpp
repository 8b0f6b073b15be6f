/*
 * Turns the store's JSON product file into tile records and narrows those to the packs a player
 * can buy. Loading stops with an exception at the first problem, so a caller receives the whole
 * list in file order or nothing. The sold list is then derived from the loaded one without reading
 * the file again.
 */
#include "economy/CSIAPProduct.h"

#include "economy/CSGameData.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"

std::vector<CSStorePackData> LoadStorePacks(const std::filesystem::path& file) {
    auto fail = [&](const std::string& field, const std::string& problem) {
        return CSStoreDataError(file.string() + ": " + field + ": " + problem);
    };
    int error = 0;
    const auto text = engine::AtomicFile::Read(file, &error, engine::AtomicFile::GameDataMaxBytes);
    if (!text) throw CSStoreDataError(file.string() + ": " + engine::AtomicFile::Problem(error, engine::AtomicFile::GameDataMaxBytes));
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(*text);
    } catch (const std::exception& e) {
        throw CSStoreDataError(file.string() + ": not JSON: " + e.what());
    }
    if (!j.is_object() || !j.contains("products") || !j["products"].is_array()) throw fail("products", "missing or not a list");
    std::vector<CSStorePackData> packs;
    std::set<std::string> ids;
    // Titles and descriptions are accepted but not copied into the pack. A key outside this set is
    // an error, so a misspelt field is reported instead of ignored.
    static const std::set<std::string> known{"productId", "type", "coins", "isRewarded", "price", "title", "description"};
    for (std::size_t i = 0; i < j["products"].size(); ++i) {
        const nlohmann::json& p = j["products"][i];
        const std::string at = "products[" + std::to_string(i) + "]";
        if (!p.is_object()) throw fail(at, "not an object");
        for (const auto& [key, value] : p.items())
            if (!known.contains(key)) throw fail(at + "." + key, "unknown field");
        CSStorePackData pack;
        if (!p.contains("productId") || !p["productId"].is_string() || p["productId"].get<std::string>().empty())
            throw fail(at + ".productId", "missing or not a text");
        pack.product.productId = p["productId"].get<std::string>();
        // Rewarded packs share the same id space as sold ones, so an id may not appear once as
        // each.
        if (!ids.insert(pack.product.productId).second) throw fail(at + ".productId", "used twice");
        // The limit is tested on the double, before narrowing to float: 16777217 is refused here,
        // while as a float it would round to 16777216 and pass.
        if (!p.contains("coins") || !p["coins"].is_number() || !(p["coins"].get<double>() > 0.0) ||
            !(p["coins"].get<double>() <= kMostCoinsPerAmount))
            throw fail(at + ".coins", "missing or not a number above 0 and at most 16777216");
        pack.product.coins = p["coins"].get<float>();
        pack.isRewarded = p.value("isRewarded", false);
        const std::string type = p.value("type", std::string("Consumable"));
        const auto parsed = purchases::ParseProductType(type);
        if (!parsed) throw fail(at + ".type", "unknown product type \"" + type + "\"");
        pack.product.type = *parsed;
        // A rewarded pack needs no price; one given in the file is dropped and the field stays
        // empty.
        if (!pack.isRewarded) {
            if (!p.contains("price") || !p["price"].is_string()) throw fail(at + ".price", "missing or not a text");
            pack.price = p["price"].get<std::string>();
        }
        packs.push_back(std::move(pack));
    }
    return packs;
}

std::vector<CSIAPProduct> SoldProducts(const std::vector<CSStorePackData>& packs) {
    std::vector<CSIAPProduct> out;
    for (const CSStorePackData& p : packs)
        if (!p.isRewarded) out.push_back(p.product);
    return out;
}
