// Writing the model as a dVS material file and geometry file. The object
// hierarchy is flattened: every object's groups follow its parent's, with
// positions and normals in world coordinates.
#include <cstdio>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "formats/dvs/dvs_writer.h"
#include "formats/scene_export.h"
#include "formats/text_writer.h"

// Set by each write_dvs call before any geometry is written; every geogroup names its material
// through it.
std::string material_filename;

namespace {

// Each palette entry from 0 to num_palette-1 becomes a material named by its index, so geometry
// can refer to it by palette number. Opacity is 1 minus transparency: 0.25 gives 0.75 for all
// three channels.
void dvs_write_materials(text_writer &w)
{
    w.put("DIV-VIZ2\n\nHEADER\n(\n\tFILETYPE=MATERIAL\n)\n\n{\n}\n\n");
    for (int i = 0; i < num_palette; i++) {
        const material_t *m = scene_material(i);
        w.printf("\tMATERIAL (NAME=\"ZORVMAT%d\")\n\t{\n", i);
        w.printf("\t\tAMBIENT { %g, %g, %g }\n", m->amb[0], m->amb[1], m->amb[2]);
        w.printf("\t\tDIFFUSE { %g, %g, %g }\n", m->rgb[0], m->rgb[1], m->rgb[2]);
        // Unlike the DIVE writer, shininess is written unscaled as the fourth value.
        w.printf("\t\tSPECULAR { %g, %g, %g, %g}\n", m->spec[0], m->spec[1], m->spec[2], m->shi);
        w.printf("\t\tEMISSIVE { %g, %g, %g }\n", m->emis[0], m->emis[1], m->emis[2]);
        float opacity = 1 - m->trans;
        w.printf("\t\tOPACITY { %g, %g, %g }\n", opacity, opacity, opacity);
        w.put("\t}\n");
    }
    w.put("\n");
}

// Eight values per corner, with position, normal and u v in world coordinates, matching the
// VERTEX=NORMALS , 2D_TEXTURE declaration of the group.
void corner(text_writer &w, const svertex_t *sv)
{
    const vertex_t *v = sv->vertex;
    w.printf("\t\t{ %g, %g, %g,  %g, %g, %g,  %g, %g }\n", v->x, v->y, v->z, sv->normal.x, sv->normal.y,
             sv->normal.z, sv->u, sv->v);
}

// One group per material of an object; the NAME entry is left out when the object has no name.
void dvs_write_geogroup(text_writer &w, const std::vector<surface_t *> &surfaces, int material, const object_t *obj)
{
    w.put("GEOGROUP\n\t(\n");
    // The name stands unquoted: it is kept to one word of the format.
    if (obj->name && *obj->name)
        w.printf("\tNAME=%s\n", word_text(obj->name, "\"';=,(){}[]"));
    w.printf("\tF_MATERIAL=\"%s:ZORVMAT%d\";\n", escape_quoted(material_filename), material);
    w.put("\tVERTEX=NORMALS , 2D_TEXTURE ;\n\t)\n\t{\n");
    for (const surface_t *s : surfaces) {
        if (skip_surface_without_corners(s))
            continue;
        // Every surface that is not a polygon is written as a LINE, and a closed line repeats its
        // first corner to return to its start.
        w.put(surface_get_type(s) == SURFACE_POLYGON ? "POLYGON\n\t{\n" : "LINE\n\t{\n");
        for (listitem *c = s->corners; c; c = c->next)
            corner(w, static_cast<svertex_t *>(c->data));
        if (surface_get_type(s) == SURFACE_CLOSED_LINE)
            corner(w, static_cast<svertex_t *>(s->corners->data));
        w.put("\t}\n");
    }
    w.put("\t}\n");
}

void dvs_write_object_groups(text_writer &w, const object_t *obj)
{
    std::vector<int> materials = materials_in_order(obj);
    std::vector<std::vector<surface_t *>> groups = surfaces_by_material(obj, materials);
    // groups[k] pairs with materials[k], and the palette number, not k, goes into the material
    // reference.
    for (size_t k = 0; k < materials.size(); k++)
        dvs_write_geogroup(w, groups[k], materials[k], obj);
}

// Depth first: an object's groups come before those of each of its children.
void dvs_write_object(text_writer &w, const object_t *obj)
{
    dvs_write_object_groups(w, obj);
    for (listitem *k = obj->kids; k; k = k->next)
        dvs_write_object(w, static_cast<object_t *>(k->data));
}

}  // namespace

int write_dvs(char *path, object_t *world)
{
    // A null path leaves the name empty, and the open check below then fails.
    material_filename = path ? path : "";
    std::string vmf = material_filename + ".vmf", vgf = material_filename + ".vgf";
    text_writer materials, geometry;
    if (!path || !materials.open(vmf.c_str())) {
        message_dialog("File error: can't open file '%s' writing palette - %s\n", vmf.c_str(), materials.error());
        return 0;
    }
    if (!geometry.open(vgf.c_str())) {
        message_dialog("File error: can't open file '%s' writing - %s\n", vgf.c_str(), geometry.error());
        return 0;
    }
    dvs_write_materials(materials);
    // One OBJECT block encloses the groups of every object, so the hierarchy is flattened.
    geometry.put("DIV-VIZ2\nHEADER\n(\tFILETYPE=GEOMETRY;\n\tUNIT=m;\n)\n{\n}\nOBJECT\n(\n)\n{\n");
    for (listitem *k = world ? world->kids : nullptr; k; k = k->next)
        dvs_write_object(geometry, static_cast<object_t *>(k->data));
    geometry.put("}\n");
    // Both files are complete before either replaces its old copy.
    const std::string *failed = nullptr;
    text_writer *failed_writer = nullptr;
    // Both temporaries are closed before either is renamed; the first step that fails names its
    // file in the report.
    if (!materials.close_temporary())
        failed = &vmf, failed_writer = &materials;
    else if (!geometry.close_temporary())
        failed = &vgf, failed_writer = &geometry;
    else if (!materials.rename_into_place())
        failed = &vmf, failed_writer = &materials;
    else if (!geometry.rename_into_place())
        failed = &vgf, failed_writer = &geometry;
    if (failed) {
        report_export_failure("DVS", failed->c_str(), failed_writer->error());
        return 0;
    }
    printf("written material file %s\n", vmf.c_str());
    printf("written geometry file %s\n", vgf.c_str());
    return 1;
}
