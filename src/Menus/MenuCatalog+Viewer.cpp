// MenuCatalog: the context menu of the full-window cover viewer.
#include "Menus/MenuCatalog.h"

#include "Menus/ActionTable.h"
#include "Menus/MenuActions.h"
#include "Player/PlayerController.h"
#include "Player/Viewer/ViewerControl.h"

namespace quarl::MenuCatalog {

std::vector<MenuNode> viewer(PlayerController& c) {
    using MenuActions::on;
    ViewerViewPort* view = c.viewer()->view();
    const bool zoomed = view && view->isZoomed();
    std::vector<MenuNode> nodes;
    // The zoom item acts on the view of the moment the menu was built.
    MenuNode zoom = MenuNode::item(zoomed ? "适应窗口" : "原图 100%",
                                   zoomed ? "arrow.down.right.and.arrow.up.left" : "plus.magnifyingglass",
                                   on(c, [zoomed](PlayerController& p) {
                                       if (ViewerViewPort* v = p.viewer()->view()) {
                                           v->zoomTo(zoomed ? v->fitScale() : v->actualScale(), true);
                                       }
                                   }));
    if (zoomed) {
        zoom = std::move(zoom).withKey(MenuKey::of("0"), MenuModifier::command);
    } else {
        zoom.mods = MenuModifiers();
    }
    nodes.push_back(std::move(zoom));
    // The table's full-screen row: with the viewer open it toggles the viewer's own full screen.
    nodes.push_back(ActionTable::node(c, "fullScreen"));
    nodes.push_back(MenuNode::header(view ? view->pixelInfo().toStdString() : std::string()));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(MenuNode::item("退出观赏", "xmark", on(c, [](PlayerController& p) { p.viewer()->closeCoverViewer(); })));
    return nodes;
}

} // namespace quarl::MenuCatalog
