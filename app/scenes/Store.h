#pragma once
// The coin store as every scene places it.
namespace engine {
class Object;
class Button;
}  // namespace engine
class CSBankCoinPanel;
class CSGameStore;
class CSIAPManager;

namespace app::scenes {

// Adds the process-wide purchase manager to the scene's managers object, with the products
// of assets/store/products.json. Installs the local test store as the purchase service when
// none is installed yet (its ledger in the data folder). Throws CSStoreDataError when the
// product file cannot be read.
CSIAPManager* AddPurchaseManager(engine::Object* managers);

// Builds the hidden store window "Store" over the whole of `canvas`, following `coins`:
//   "Store" (dimming background) with "Board": "Title", "Close", "Coins" (the "You already
//   have" label), "Packs/Content/Page0", "Page1", ... with one tile "Pack_<productId>" per
//   pack ("Total", "Caption", "PriceBack/Price"), "Prev", "Next" and "Message".
// Place it last under the canvas, so that it draws over the screen.
CSGameStore* BuildStoreWindow(engine::Object* canvas, CSBankCoinPanel* coins);

// Makes `button` open `store`.
void OpenStoreOnClick(engine::Button* button, CSGameStore* store);

}  // namespace app::scenes
