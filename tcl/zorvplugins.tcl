# The plug-ins' part of the interface. Plug-ins add their entries to the
# Tools, Surface, Vertex and File > Export menus through the procedures of
# zorvops.tcl and zorv.tcl; the list of loaded plug-ins comes with the
# plug-in loader.
