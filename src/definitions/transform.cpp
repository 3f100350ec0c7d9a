#include "definitions/transform.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>
#include <string>

#include "deck/fields.hpp"
#include "deck/keywords.hpp"
#include "deck/pass.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

namespace {

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
bool unit(Vec& v) {
    double n = std::sqrt(dot(v, v));
    if (n == 0.0 || !std::isfinite(n)) return false;
    v = {v.x / n, v.y / n, v.z / n};
    return true;
}

Affine translation(Vec d) {
    Affine m;
    m.t[0] = d.x;
    m.t[1] = d.y;
    m.t[2] = d.z;
    return m;
}

// Rotation by `deg` degrees about the unit axis k through point p (right-hand
// rule).
Affine rotation(Vec k, Vec p, double deg) {
    const double th = deg * std::numbers::pi / 180.0;
    double c = std::cos(th), s = std::sin(th);
    // Quarter turns are exact: a point on an axis stays on it.
    const double q = deg / 90.0;
    if (q == std::trunc(q) && std::fabs(q) < 1e15) {
        static constexpr double cq[] = {1, 0, -1, 0}, sq[] = {0, 1, 0, -1};
        const int k = static_cast<int>(std::fmod(std::fmod(q, 4.0) + 4.0, 4.0));
        c = cq[k];
        s = sq[k];
    }
    const double v = 1.0 - c;
    Affine m;
    const double kk[3] = {k.x, k.y, k.z};
    const double kx[3][3] = {{0, -k.z, k.y}, {k.z, 0, -k.x}, {-k.y, k.x, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.a[i][j] = (i == j ? c : 0.0) + s * kx[i][j] + v * kk[i] * kk[j];
    // x' = R (x - p) + p
    const double pp[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        double rp = 0;
        for (int j = 0; j < 3; ++j) rp += m.a[i][j] * pp[j];
        m.t[i] = pp[i] - rp;
    }
    return m;
}

// Reflection in the plane through p with unit normal n.
Affine mirror(Vec p, Vec n) {
    Affine m;
    const double nn[3] = {n.x, n.y, n.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.a[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * nn[i] * nn[j];
    const double d = 2.0 * dot(p, n);
    for (int i = 0; i < 3; ++i) m.t[i] = d * nn[i];
    return m;
}

// The orthonormal frame of three points: origin a, first axis toward b,
// third axis normal to the plane of a, b, c. False when they are collinear.
bool frame(Vec a, Vec b, Vec c, Vec (&e)[3]) {
    e[0] = b - a;
    if (!unit(e[0])) return false;
    e[2] = cross(e[0], c - a);
    if (!unit(e[2])) return false;
    e[1] = cross(e[2], e[0]);
    return true;
}

// The rigid map taking the frame of points s to that of points t.
bool positioning(const Vec (&s)[3], const Vec (&t)[3], Affine& m) {
    Vec es[3], et[3];
    if (!frame(s[0], s[1], s[2], es) || !frame(t[0], t[1], t[2], et)) return false;
    // R = Et Es^T (columns are the axes)
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double v = 0;
            for (int k = 0; k < 3; ++k) {
                const double ti[3] = {et[k].x, et[k].y, et[k].z};
                const double sj[3] = {es[k].x, es[k].y, es[k].z};
                v += ti[i] * sj[j];
            }
            m.a[i][j] = v;
        }
    const double s0[3] = {s[0].x, s[0].y, s[0].z}, t0[3] = {t[0].x, t[0].y, t[0].z};
    for (int i = 0; i < 3; ++i) {
        double rs = 0;
        for (int j = 0; j < 3; ++j) rs += m.a[i][j] * s0[j];
        m.t[i] = t0[i] - rs;
    }
    return true;
}

// The option of a row: the first ten columns, blanks removed, upper case.
std::string option_field(Run& r, int& flag) {
    std::string s;
    Stream& in = r.infile;
    for (int k = 0; k < 10 && flag == 1; ++k) {
        int c = in.get();
        if (c == '\n') {
            flag = 0;
            in.unget();
        } else if (c == Stream::eof) {
            flag = 0;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            s.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
        }
    }
    return s;
}

// How many of a row's first fields are node ids.
int node_fields(const std::string& option) {
    return option == "POS6N" ? 6 : option == "ROTATE3NA" ? 3 : option == "TRANSL2ND" ? 2 : 0;
}

// A row that would move the model and cannot be applied, warned at its line
// (when the rows come with a run to warn in).
void row_warning(Run* r, const TransformRows& t, const TransformRow& row, const char* why) {
    if (!r) return;
    warn(*r, place_at(*r, row.at),
         "*DEFINE_TRANSFORMATION " + std::to_string(t.id) + ": row " + row.option + " " + why +
             "; the row is not applied",
         true);
}

bool finite(const Affine& m) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(m.t[i])) return false;
        for (int j = 0; j < 3; ++j)
            if (!std::isfinite(m.a[i][j])) return false;
    }
    return true;
}

} // namespace

TransformRows read_rows(Run& r) {
    if (ends_in(r.cbuffer, "_TITLE")) {
        std::string title;
        readtitle(r, title);
    }
    TransformRows t;
    int flag = 0;
    card_start(r, flag);
    t.id = idfield(r, flag, IdKind::define);
    for (int c = next_card(r, flag); c != '*'; c = next_card(r, flag)) {
        TransformRow row;
        row.at = r.infile.tell();
        row.option = option_field(r, flag);
        for (double& v : row.a) v = fblanks(r, 10, flag);
        if (row.option == "MATRIX") {
            // Two cards of eight values: M11..M24, M31..M44.
            next_card(r, flag);
            for (int k = 0; k < 8; ++k) row.m[k] = fblanks(r, 10, flag);
            next_card(r, flag);
            for (int k = 8; k < 16; ++k) row.m[k] = fblanks(r, 10, flag);
        }
        // Node ids are ids of the file the definition stands in.
        for (int k = 0; k < node_fields(row.option); ++k)
            row.a[k] = static_cast<double>(offset_id(r, to_long(row.a[k]), IdKind::node));
        t.rows.push_back(row);
    }
    return t;
}

std::vector<long long> row_nodes(const TransformRows& t) {
    std::vector<long long> ids;
    for (const TransformRow& row : t.rows) {
        for (int k = 0; k < node_fields(row.option); ++k) ids.push_back(to_long(row.a[k]));
    }
    return ids;
}

bool compose_rows(const TransformRows& t, const NodeCoordinates& nodes, Affine& m, Run* r) {
    m = Affine{};
    bool ok = true;
    std::map<long long, Vec> points;
    // The coordinates of the points (or nodes) named by fields from..to-1.
    auto find = [&](const TransformRow& row, int from, int to, bool node, Vec* out) {
        for (int k = from; k < to; ++k) {
            const long long id = to_long(row.a[k]);
            if (node) {
                auto p = nodes.find(id);
                if (p == nodes.end() || !p->second.found) return false;
                out[k - from] = {p->second.x, p->second.y, p->second.z};
            } else {
                auto p = points.find(id);
                if (p == points.end()) return false;
                out[k - from] = p->second;
            }
        }
        return true;
    };
    for (const TransformRow& rw : t.rows) {
        const std::string& option = rw.option;
        const double* a = rw.a;
        const Vec first{a[0], a[1], a[2]}, second{a[3], a[4], a[5]};
        Affine row;
        if (option == "TRANSL") {
            row = translation(first);
        } else if (option == "SCALE") {
            for (int i = 0; i < 3; ++i) row.a[i][i] = a[i] == 0.0 ? 1.0 : a[i];
        } else if (option == "ROTATE") {
            Vec k = first, p = second;
            double angle = a[6];
            if (a[3] == 0.0 && a[4] == 0.0 && a[5] == 0.0 && a[6] == 0.0) {
                // The axis from point A1 to point A2, angle A3; by no angle
                // at all, a row that changes nothing, whatever it names.
                if (a[2] == 0.0) continue;
                Vec ends[2];
                if (!find(rw, 0, 2, false, ends)) {
                    row_warning(r, t, rw, "names a point not defined before it");
                    ok = false;
                    continue;
                }
                k = ends[1] - ends[0];
                p = ends[0];
                angle = a[2];
            } else if (angle == 0.0) {
                continue;
            }
            if (!unit(k)) {
                row_warning(r, t, rw, "has no axis direction");
                ok = false;
                continue;
            }
            row = rotation(k, p, angle);
        } else if (option == "POINT") {
            points[to_long(a[0])] = {a[1], a[2], a[3]};
            continue;
        } else if (option == "MIRROR") {
            Vec n = second - first;
            if (!unit(n)) {
                row_warning(r, t, rw, "has no plane normal");
                ok = false;
                continue;
            }
            row = mirror(first, n);
        } else if (option == "MATRIX") {
            // A point maps as the row (x, y, z, 1) times M.
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) row.a[i][j] = rw.m[4 * j + i];
                row.t[i] = rw.m[12 + i];
            }
        } else if (option == "POS6P" || option == "POS6N") {
            const bool node = option == "POS6N";
            Vec p[6];
            if (!find(rw, 0, 6, node, p)) {
                row_warning(r, t, rw,
                     node ? "names a node that is not in the model" : "names a point not defined before it");
                ok = false;
                continue;
            }
            const Vec s3[3] = {p[0], p[1], p[2]}, t3[3] = {p[3], p[4], p[5]};
            if (!positioning(s3, t3, row)) {
                row_warning(r, t, rw, "has collinear points");
                ok = false;
                continue;
            }
        } else if (option == "TRANSL2ND") {
            // Distance A3 along the direction from node A1 to node A2.
            if (a[2] == 0.0) continue;
            Vec p[2];
            Vec d;
            if (!find(rw, 0, 2, true, p) || !unit(d = p[1] - p[0])) {
                row_warning(r, t, rw, "names no two distinct nodes of the model");
                ok = false;
                continue;
            }
            row = translation({a[2] * d.x, a[2] * d.y, a[2] * d.z});
        } else if (option == "ROTATE3NA") {
            // Angle A4 about the direction from node A1 to node A2, through
            // node A3.
            if (a[3] == 0.0) continue;
            Vec p[3];
            Vec k;
            if (!find(rw, 0, 3, true, p) || !unit(k = p[1] - p[0])) {
                row_warning(r, t, rw, "names no axis of nodes of the model");
                ok = false;
                continue;
            }
            row = rotation(k, p[2], a[3]);
        } else {
            row_warning(r, t, rw, "is not known");
            ok = false;
            continue;
        }
        // A value out of the range of a double (1e999) or a product that
        // overflows would move every point to infinity.
        const Affine next = m.then(row);
        if (!finite(row) || !finite(next)) {
            row_warning(r, t, rw, "gives a value that is not a finite number");
            ok = false;
            continue;
        }
        m = next;
    }
    return ok;
}

bool read_transformation(Run& r, long long& tranid, Affine& m) {
    TransformRows t = read_rows(r);
    tranid = t.id;
    return compose_rows(t, NodeCoordinates{}, m, &r);
}

namespace {

// The node blocks of the model, as the geometry pass reads them.
constexpr Rule node_rules[] = {
    {"*NODE_RIGID",     Act::accept},
    {"*NODE_SCALAR",    Act::accept},
    {"*NODE_TRANSFORM", Act::accept},
    {"*NODE",           Act::convert},
    {"*END",            Act::end},
};

} // namespace

void find_nodes(Run& r, NodeCoordinates& nodes) {
    r.infile.rewind();
    while (keyword(r)) {
        const Rule* rule = find_rule(r.cbuffer, node_rules);
        if (!rule || rule->act == Act::accept) continue;
        if (rule->act == Act::end) break;
        int flag = 0;
        for (int c = card_start(r, flag); c != '*'; c = next_card(r, flag)) {
            const long long nid = idfield(r, flag, IdKind::node, 8);
            auto n = nodes.find(nid);
            if (n == nodes.end()) continue;
            n->second.x = fblanks(r, 16, flag);
            n->second.y = fblanks(r, 16, flag);
            n->second.z = fblanks(r, 16, flag);
            n->second.found = true;
        }
    }
    r.infile.rewind();
}

namespace {

constexpr Rule transformation_pass[] = {
    {"*DEFINE_TRANSFORMATION", Act::convert},
    {"*END",                   Act::end},
};

} // namespace

void place_point(const Run& r, float& x, float& y, float& z) {
    const Affine* xf = transform_here(r);
    if (!xf) return;
    double px = x, py = y, pz = z;
    xf->apply(px, py, pz);
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    z = static_cast<float>(pz);
}

void turn_direction(Run& r, float& x, float& y, float& z) {
    const Affine* xf = transform_here(r);
    if (!xf) return;
    // Rigid: the columns of the linear part are orthonormal.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double d = 0;
            for (int k = 0; k < 3; ++k) d += xf->a[k][i] * xf->a[k][j];
            if (std::fabs(d - (i == j ? 1.0 : 0.0)) > 1e-9) {
                warn(r, place_here(r), "a velocity or axis of a scaled included file is written as read", true);
                return;
            }
        }
    double px = x, py = y, pz = z;
    xf->apply_direction(px, py, pz);
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    z = static_cast<float>(pz);
}

void transformation_entry(Run& r) {
    TransformRows t = read_rows(r);
    std::string files;
    if (r.transformations.count(t.id))
        for (std::size_t tag = 0; tag < r.file_attrs.size() && tag < r.model.files.size(); ++tag)
            for (long long id : r.file_attrs[tag].tranids)
                if (id == t.id) {
                    files += " " + r.model.files[tag].path;
                    break;
                }
    if (files.empty()) {
        log_skipped(r);
        return;
    }
    // Applied: its rows as read, in the order applied, and the map they
    // compose into.
    log_handled(r);
    Out& o = r.outfile;
    o.w("transformation %lld applied to:%s\n", t.id, files.c_str());
    for (const TransformRow& row : t.rows) {
        o.w("row %-10s", row.option.c_str());
        if (row.option == "MATRIX")
            for (double v : row.m) o.w(" %14.7e", v);
        else
            for (double v : row.a) o.w(" %14.7e", v);
        o.w("\n");
    }
    const Affine& m = r.transformations[t.id];
    for (int i = 0; i < 3; ++i)
        o.w("  x%d' = %14.7e x + %14.7e y + %14.7e z + %14.7e\n", i + 1, m.a[i][0], m.a[i][1], m.a[i][2], m.t[i]);
}

void resolve_transforms(Run& r, NodeLookup lookup) {
    bool named = false;
    for (const IncludeAttrs& a : r.file_attrs) named = named || !a.tranids.empty();
    if (!named) return;
    // One pass over the working deck collects every definition.
    std::vector<TransformRows> defs;
    PassWalk walk(r, transformation_pass);
    for (const Rule* rule; (rule = walk.next()) && rule->act != Act::end;) defs.push_back(read_rows(r));
    r.infile.rewind();
    // Rows that position by nodes need their coordinates: one pass over the
    // node blocks of the model, only then.
    NodeCoordinates nodes;
    for (const TransformRows& t : defs)
        for (long long id : row_nodes(t)) nodes[id];
    if (!nodes.empty() && lookup) lookup(r, nodes);
    for (const TransformRows& t : defs) {
        Affine m;
        if (!compose_rows(t, nodes, m, &r)) r.incomplete = true;
        r.transformations[t.id] = m;
    }
    // An undefined id is warned about once, at the first file that names it
    // (the files a positioned file includes inherit its ids).
    std::set<long long> undefined;
    for (std::size_t tag = 0; tag < r.file_attrs.size(); ++tag) {
        IncludeAttrs& a = r.file_attrs[tag];
        a.transformed = false;
        a.xf = Affine{};
        for (long long id : a.tranids) {
            auto t = r.transformations.find(id);
            if (t == r.transformations.end()) {
                if (undefined.insert(id).second) {
                    // Warned at the line that names the file.
                    const bool known = tag < r.model.files.size();
                    const ModelFile* f = known ? &r.model.files[tag] : nullptr;
                    const Place at = f ? place_in_file(r, f->parent, f->named_at) : Place{};
                    warn(r, at,
                         "*INCLUDE_TRANSFORM" + (f ? " of \"" + f->path + "\"" : std::string()) +
                             " names the transformation " + std::to_string(id) +
                             ", which is not defined; the file is not moved by it");
                }
                r.incomplete = true;
                continue;
            }
            a.xf = a.xf.then(t->second);
        }
        // An identity (a plate positioned where it was meshed) reads as no
        // transformation at all.
        a.transformed = !a.xf.identity();
    }
}

} // namespace dekcon
