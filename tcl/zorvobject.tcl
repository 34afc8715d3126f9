# The Object menu, with the Texture submenu that the core fills with one
# entry per loaded texture.

proc object_build_menu {mbar} {
    set m [util_menubar_menu $mbar object Object]
    $m add cascade -label Texture -menu $m.texture
    menu $m.texture -tearoff 0
    $m add separator
    $m add command -label "Recalculate all normals" -command {zorv recalc_normals_all}
    menu_help $m "Recalculate all normals" "recalculate the normals of every object"
}
