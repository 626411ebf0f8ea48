// The player's item slots: storing a collected item in the first free slot,
// selecting the next occupied slot and using the selected item, with the
// item interface ("InventoryItems/Icon" and its slot number).
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/player/player.h"
#include "game/targets/pickup.h"

namespace Kelvane {

using namespace Engine;

namespace {

constexpr std::string_view kItemIcon = "InventoryItems/Icon";
constexpr std::string_view kItemSlotText = "InventoryItems/ButtonNext/Text";

Transform* interfaceChild(const Ref<RectTransform>& root, std::string_view path) {
    return root ? root->transform().find(path) : nullptr;
}

}  // namespace

bool KLVPlayer::PickupItem(KLVPickup* pickup) {
    const int slots = static_cast<int>(items.size());
    for (itemIndex = 0; itemIndex < slots; ++itemIndex) {
        Ref<KLVPickup>& slot = items[static_cast<std::size_t>(itemIndex)];
        if (slot) continue;
        slot = pickup;
        // NextItem moves on to the slot just filled and shows it.
        itemIndex -= 1;
        NextItem();
        return true;
    }
    // Full: itemIndex is left at the number of slots, so the next NextItem
    // starts again from slot 0.
    return false;
}

void KLVPlayer::NextItem() {
    const int slots = static_cast<int>(items.size());
    auto searchFrom = [&](int old) {
        itemIndex = old + 1 < slots ? old + 1 : 0;
        while (itemIndex < slots && !items[static_cast<std::size_t>(itemIndex)]) ++itemIndex;
        return itemIndex < slots;
    };
    if (!searchFrom(itemIndex)) {
        // Past the last slot: only slot 0 is looked at again, so the choice
        // does not wrap round to the slots before the old selection.
        itemIndex = -1;
        if (slots == 0 || !items[0] || !searchFrom(-1)) return;
    }
    showSelectedItem();
}

void KLVPlayer::showSelectedItem() {
    Transform* icon = interfaceChild(playerInterface, kItemIcon);
    if (!icon) return;
    icon->gameObject().setActive(true);
    const KLVPickup* item = items[static_cast<std::size_t>(itemIndex)].get();
    if (auto* image = icon->gameObject().getComponent<Image>()) image->setSprite(item->itemIcon);
    if (Transform* number = interfaceChild(playerInterface, kItemSlotText)) {
        if (auto* text = number->gameObject().getComponent<Text>()) text->setText(std::to_string(itemIndex));
    }
}

void KLVPlayer::UseItem() {
    // Hidden on every use, also when there is nothing to use.
    if (Transform* icon = interfaceChild(playerInterface, kItemIcon)) icon->gameObject().setActive(false);
    if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size())) return;
    Ref<KLVPickup>& slot = items[static_cast<std::size_t>(itemIndex)];
    if (!slot) return;

    const KLVPickup& item = *slot;
    if (item.throwablePickup)
        world().instantiate(*item.throwablePickup, transform().position(), transform().rotation());
    if (item.healthPickup != 0) ChangeHealth(item.healthPickup);
    slot.reset();
    NextItem();
}

}  // namespace Kelvane
