/*
 * Builds the face table in enum order, so a card's suitIndex and rankIndex are its column and row:
 * Heart, Queen is column 2, row 10, with the picture "cards/Heart_Queen.svg".
 */
#include "minigames/CSCardData.h"

CSCardList2D CSCardList2D::Deck(const std::string& folder) {
    CSCardList2D table;
    for (int s = 0; s < kCSSuitCount; ++s) {
        List2D column;
        for (int r = 0; r < kCSRankCount; ++r) {
            CSCardData face;
            face.value = {static_cast<CSSuit>(s), static_cast<CSRank>(r)};
            face.sprite = folder + "/" + std::string(ToString(face.value.suit)) + "_" +
                          std::string(ToString(face.value.rank)) + ".svg";
            column.l1.push_back(std::move(face));
        }
        table.l0.push_back(std::move(column));
    }
    return table;
}

std::string CSCardList2D::Back(const std::string& folder) { return folder + "/back.svg"; }
