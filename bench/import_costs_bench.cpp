// Imports whose cost once grew faster than their files, each at two sizes
// ten times apart: a DXF block inserted many times, a VRML 1.0 face set of
// per-face colours, a 3DS file of many different materials, a LightWave scene
// loading one object many times. Each import runs in a child process of its
// own, so that its peak memory is its own; time and memory per item that stay
// level from the small size to the large one show an import linear in its
// file. Last, the time a 1.1 MB drawing of 26 levels of nested blocks takes
// to be refused.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_models.h"
#include "core/hooks_headless.h"
#include "core/object.h"
#include "core/prefs.h"
#include "formats/3ds/format_3ds.h"
#include "formats/dxf/dxf.h"
#include "formats/lightwave/lightwave.h"
#include "formats/vrml1/vrml1.h"

namespace {

std::string crlf(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\r\n";
    return out;
}

void write_text(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// ---- the files ----

// A block of 100 faces inserted n times in a row.
void write_inserts(const std::string &path, int n)
{
    std::string text = crlf({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "tile", "70", "0", "10", "0",
                             "20", "0", "30", "0", "3", "tile"});
    for (int i = 0; i < 100; i++) {
        std::string x = std::to_string(i), x1 = std::to_string(i + 1);
        text += crlf({"0", "3DFACE", "8", "0", "10", x, "20", "0", "30", "0", "11", x1, "21", "0", "31", "0", "12",
                      x1, "22", "1", "32", "0", "13", x, "23", "1", "33", "0"});
    }
    text += crlf({"0", "ENDBLK", "8", "0", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"});
    for (int i = 0; i < n; i++)
        text += crlf({"0", "INSERT", "8", "0", "2", "tile", "10", "0", "20", std::to_string(2 * i), "30", "0"});
    write_text(path, text + crlf({"0", "ENDSEC", "0", "EOF"}));
}

// Blocks of 26 levels, each inserting the level below twice, the drawing
// inserting the top one; padded with header variables to 1.1 MB.
void write_nested(const std::string &path, int)
{
    std::string blocks = crlf({"0", "BLOCK", "8", "0", "2", "b0", "70", "0", "10", "0", "20", "0", "30", "0", "3", "b0",
                               "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "1", "21", "0", "31", "0",
                               "0", "ENDBLK", "8", "0"});
    for (int i = 1; i <= 26; i++) {
        std::string b = "b" + std::to_string(i), below = "b" + std::to_string(i - 1);
        blocks += crlf({"0", "BLOCK", "8", "0", "2", b, "70", "0", "10", "0", "20", "0", "30", "0", "3", b});
        for (const char *x : {"0", "1"})
            blocks += crlf({"0", "INSERT", "8", "0", "2", below, "10", x, "20", "0", "30", "0"});
        blocks += crlf({"0", "ENDBLK", "8", "0"});
    }
    std::string tail = crlf({"0", "ENDSEC", "0", "SECTION", "2", "BLOCKS"}) + blocks +
                       crlf({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "INSERT", "8", "0", "2", "b26", "10",
                             "0", "20", "0", "30", "0", "0", "ENDSEC", "0", "EOF"});
    std::string text = crlf({"0", "SECTION", "2", "HEADER"});
    const std::string pad = crlf({"9", "$PAD", "1", std::string(64, 'x')});
    while (text.size() + tail.size() < 1100000)
        text += pad;
    write_text(path, text + tail);
}

// A strip of n triangles, face i coloured with colour i of the Material.
void write_colours(const std::string &path, int n)
{
    FILE *f = fopen(path.c_str(), "wb");
    fputs("#VRML V1.0 ascii\nSeparator {\nCoordinate3 { point [\n", f);
    for (int i = 0; i < n + 2; i++)
        fprintf(f, "%d %d 0,\n", i, i % 2);
    fputs("] }\nMaterial { diffuseColor [\n", f);
    for (int i = 0; i < n; i++)
        fprintf(f, "%.3f %.3f %.3f,\n", (i % 97) / 97.0, (i % 89) / 89.0, (i % 83) / 83.0);
    fputs("] }\nMaterialBinding { value PER_FACE_INDEXED }\nIndexedFaceSet { coordIndex [\n", f);
    for (int i = 0; i < n; i++)
        fprintf(f, "%d, %d, %d, -1,\n", i, i + 1, i + 2);
    fputs("] materialIndex [\n", f);
    for (int i = 0; i < n; i++)
        fprintf(f, "%d,\n", i);
    fputs("] }\n}\n", f);
    fclose(f);
}

// 3DS chunks, little-endian.
struct chunks {
    std::string bytes;
    void u16(unsigned v) { bytes += (char)(v & 255), bytes += (char)(v >> 8 & 255); }
    void u32(unsigned v) { u16(v & 0xffff), u16(v >> 16); }
    void f32(float f)
    {
        unsigned bits;
        memcpy(&bits, &f, 4);
        u32(bits);
    }
    // Opens a chunk; close() fills in its length.
    size_t open(unsigned id)
    {
        u16(id);
        u32(0);
        return bytes.size() - 6;
    }
    void close(size_t at)
    {
        unsigned n = (unsigned)(bytes.size() - at);
        for (int i = 0; i < 4; i++)
            bytes[at + 2 + i] = (char)(n >> (8 * i) & 255);
    }
};

// n materials of n different colours (in hundredths, as the palette compares
// them), and a triangle.
void write_materials(const std::string &path, int n)
{
    chunks c;
    size_t main = c.open(CHUNK_MAIN), editor = c.open(CHUNK_EDITOR);
    for (int i = 0; i < n; i++) {
        size_t m = c.open(CHUNK_MATERIAL), name = c.open(CHUNK_MAT_NAME);
        c.bytes += "m" + std::to_string(i) + '\0';
        c.close(name);
        size_t diffuse = c.open(CHUNK_MAT_DIFFUSE), colour = c.open(CHUNK_COLOUR_24);
        for (int hundredths : {i % 100, i / 100 % 100, i / 10000 % 100})
            c.bytes += (char)((hundredths * 256 + 99) / 100);
        c.close(colour);
        c.close(diffuse);
        c.close(m);
    }
    size_t object = c.open(CHUNK_OBJECT);
    c.bytes += std::string("tri") + '\0';
    size_t mesh = c.open(CHUNK_TRIMESH), points = c.open(CHUNK_POINTS);
    c.u16(3);
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        c.f32(v);
    c.close(points);
    size_t faces = c.open(CHUNK_FACES);
    for (unsigned v : {1u, 0u, 1u, 2u, 0u})
        c.u16(v);
    c.close(faces);
    c.close(mesh);
    c.close(object);
    c.close(editor);
    c.close(main);
    write_text(path, c.bytes);
}

// An object of 1000 points and 998 triangles, loaded n times by a scene.
void write_scene(const std::string &path, int n)
{
    std::string object_path = path + ".lwo";
    std::string pnts, pols;
    auto be32 = [](std::string &s, unsigned v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            s += (char)(v >> shift & 255);
    };
    auto be16 = [](std::string &s, unsigned v) { s += (char)(v >> 8 & 255), s += (char)(v & 255); };
    for (int i = 0; i < 1000; i++)
        for (float v : {(float)i, (float)(i % 2), 0.f}) {
            unsigned bits;
            memcpy(&bits, &v, 4);
            be32(pnts, bits);
        }
    for (int i = 0; i + 2 < 1000; i++)
        for (unsigned v : {3u, (unsigned)i, (unsigned)i + 1, (unsigned)i + 2, 1u})
            be16(pols, v);
    std::string body = "LWOB";
    for (auto &chunk : {std::make_pair("PNTS", pnts), std::make_pair("POLS", pols),
                        std::make_pair("SRFS", std::string("grey\0\0", 6))}) {
        body += chunk.first;
        be32(body, (unsigned)chunk.second.size());
        body += chunk.second;
    }
    std::string form = "FORM";
    be32(form, (unsigned)body.size());
    write_text(object_path, form + body);
    std::string scene = "LWSC\n1\n\n";
    std::string name = object_path.substr(object_path.rfind('/') + 1);
    for (int i = 0; i < n; i++)
        scene += "LoadObject " + name + "\nObjectMotion (unnamed)\n 9\n 1\n " + std::to_string(i) +
                 " 0 0 0 0 0 1 1 1 0 0\nShadowOptions 7\n\n";
    write_text(path, scene);
}

// ---- the runs ----

struct kind {
    const char *name;
    const char *item;  // what n counts
    const char *suffix;
    void (*write)(const std::string &, int);
    object_t *(*import)(char *);
    std::vector<int> sizes;
};

struct outcome {
    double seconds = 0;
    long long surfaces = -1;  // -1: refused
};

// The import in a child: its time and what it made, through a pipe; its
// peak memory from the system.
bool run_child(const kind &k, const std::string &path, outcome *out, double *peak_mb)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    fflush(stdout);  // the child must not print the table's lines again
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        headless_set_echo(false);
        prefs = default_prefs;
        std::string name = path;
        outcome o;
        auto start = std::chrono::steady_clock::now();
        object_t *root;
        {
            quiet_stdout quiet;
            root = k.import(&name[0]);
        }
        o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        o.surfaces = root ? tree_surfaces(root) : -1;
        ssize_t written = write(fds[1], &o, sizeof o);
        _exit(written == (ssize_t)sizeof o ? 0 : 1);
    }
    close(fds[1]);
    bool ok = read(fds[0], out, sizeof *out) == (ssize_t)sizeof *out;
    close(fds[0]);
    int status = 0;
    struct rusage usage;
    wait4(pid, &status, 0, &usage);
    *peak_mb = usage.ru_maxrss / 1024.0;
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main()
{
    const std::vector<kind> kinds = {
        {"DXF block inserted n times (100 faces)", "inserts", ".dxf", write_inserts, zv_import_dxf, {1000, 10000}},
        {"VRML face set of n per-face colours", "faces", ".wrl", write_colours, zv_import_vrml, {10000, 100000}},
        {"3DS file of n different materials", "materials", ".3ds", write_materials, zv_import_3ds, {10000, 100000}},
        {"LightWave scene loading an object n times", "loads", ".lws", write_scene, zv_import_lightwave, {100, 1000}},
        {"DXF of 26 levels of nested blocks, 1.1 MB", "file", ".dxf", write_nested, zv_import_dxf, {1}},
    };
    printf("%-44s %8s %8s %9s %9s %11s %10s %10s\n", "import", "n", "file MB", "seconds", "peak MB", "surfaces",
           "us/item", "kB/item");
    for (const kind &k : kinds) {
        for (int n : k.sizes) {
            std::string path = bench_file("import-costs", n, k.suffix);
            k.write(path, n);
            outcome o;
            double peak = 0;
            if (!run_child(k, path, &o, &peak)) {
                printf("%-44s %8d  the import did not finish\n", k.name, n);
                return 1;
            }
            if (o.surfaces < 0)
                printf("%-44s %8d %8.2f %9.3f %9.1f %11s\n", k.name, n, file_size(path) / 1e6, o.seconds, peak,
                       "refused");
            else
                printf("%-44s %8d %8.2f %9.3f %9.1f %11lld %10.2f %10.2f\n", k.name, n, file_size(path) / 1e6,
                       o.seconds, peak, o.surfaces, o.seconds * 1e6 / n, peak * 1024.0 / n);
            unlink(path.c_str());
            unlink((path + ".lwo").c_str());
        }
    }
    return 0;
}
