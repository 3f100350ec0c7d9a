// dekgen: writes a synthetic LS-DYNA keyword deck of about a given size, for
// the conversion benchmark. The same options always give the same bytes.
//
//   dekgen --mb 200 --parts 20 [--sets N] [--seed S] [--split] [--comma]
//          [--justify right|left|centre] [--cut] -o deck.k
//
// With --split the same model is written as a main deck that includes the
// mesh and the sets from files beside it: mesh/mesh.k (found through the
// main deck's folder) includes mesh/nodes.k, mesh/solids.k, mesh/shells.k
// and mesh/sph.k (found through its own folder); sets/sets.k is found through
// an *INCLUDE_PATH. Each included file has its *KEYWORD and *END lines.
//
// The deck holds the control and output keywords, one *PART per part with its
// own section, material and (for solid and SPH parts) equation of state, a few
// hourglass definitions, curves, contacts, constraints and nodal loads, then
// the mesh (nodes, 8-node solids, 4-node shells, SPH particles) and the sets
// (node, shell, solid, part and segment sets). Every field is right-justified
// in its fixed columns (unless --justify or --cut say otherwise, below); "$"
// comment lines stand where real decks have them.
//
// With --comma the same model is written with the data lines of its nodes,
// elements and set identifiers as comma cards ("1,0.005666,-0.007458,...",
// as a pre-processor writes them): the same entities, in fewer bytes.
//
// With --justify left (or centre) every value of a card in fixed columns is
// left-justified (centred) in its field instead; with --cut each such line
// ends right after its last value, so that its last field is cut short by the
// line end wherever it would be blank-padded. The model and every output but
// keywords.k are the right-justified deck's.
#include <sys/stat.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
    double mb = 20.0;
    long parts = 20;
    // Any negative count, not just -1, makes main choose one; zero is taken as given.
    long sets = -1;     // node sets; -1: chosen from the part count
    std::uint64_t seed = 1;
    std::string out;
    bool split = false;
    bool comma = false;
};

// Data lines of the mesh and the set identifiers as comma cards (--comma).
bool comma_cards = false;

// Where the values of the fixed-column cards stand in their fields
// (--justify), and whether each such line ends right after its last value
// (--cut: the last field cut short by the line end).
enum class Justify { right, left, centre };
Justify justify = Justify::right;
bool cut_lines = false;

// The widths of the conversions of a format made of conversions only
// ("%10ld%16.6f\n" gives 10 and 16); false for any other format.
bool field_widths(const char* fmt, std::vector<int>& widths) {
    widths.clear();
    for (const char* p = fmt; *p && *p != '\n';) {
        if (*p++ != '%') return false;
        int w = 0;
        while (*p >= '0' && *p <= '9') w = w * 10 + (*p++ - '0');
        if (*p == '.')
            for (++p; *p >= '0' && *p <= '9';) ++p;
        while (*p == 'l') ++p;
        if (!*p || w == 0) return false;
        ++p;
        widths.push_back(w);
    }
    return true;
}

// A line of right-justified fields of the given widths laid out as the
// options say: each value, blanks around it removed, left-justified or
// centred in its columns, and with --cut the blanks after the last value
// dropped. A line that is not exactly its fields (a value wider than its
// field) stays as it is.
std::string laid_out(const std::string& line, const std::vector<int>& widths) {
    std::size_t total = 0;
    for (int w : widths) total += static_cast<std::size_t>(w);
    if (total != line.size()) return line;
    std::string out;
    std::size_t at = 0;
    for (int w : widths) {
        std::size_t n = static_cast<std::size_t>(w);
        std::string v = line.substr(at, n);
        at += n;
        std::size_t b = v.find_first_not_of(' ');
        v = b == std::string::npos ? "" : v.substr(b, v.find_last_not_of(' ') - b + 1);
        std::size_t pad = n - v.size();
        std::size_t before = justify == Justify::right ? pad : justify == Justify::left ? 0 : pad / 2;
        out.append(before, ' ');
        out += v;
        out.append(pad - before, ' ');
    }
    if (cut_lines) {
        std::size_t e = out.find_last_not_of(' ');
        out.erase(e == std::string::npos ? 0 : e + 1);
    }
    return out;
}

// The folder of a path, with its slash ("" for a bare name).
std::string folder(const std::string& path) {
    // "out/deck.k" gives "out/". main joins names to the result by plain concatenation, so the
    // slash has to stay on.
    std::size_t s = path.rfind('/');
    return s == std::string::npos ? "" : path.substr(0, s + 1);
}

// A small deterministic generator (splitmix64), independent of the library.
struct Random {
    // The whole state is this one word. main starts it from the seed, and each call moves it on,
    // so the order of the calls is part of what fixes the output.
    std::uint64_t s;
    std::uint64_t next() {
        // The state steps by a fixed odd constant and the result is a mix of the new state. The
        // sums and products wrap modulo 2^64, which is defined for unsigned types, so the sequence
        // does not depend on the platform.
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A value in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    long below(long n) { return static_cast<long>(next() % static_cast<std::uint64_t>(n)); }
};

class Writer {
public:
    explicit Writer(std::FILE* fp) : fp_(fp) { buf_.reserve(cap); }
    ~Writer() { flush(); }
    void put(const char* s) { put(s, std::strlen(s)); }
    void put(const char* s, std::size_t n) {
        if (buf_.size() + n > cap) flush();
        buf_.append(s, n);
    }
    void w(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char line[512];
        va_list ap;
        va_start(ap, fmt);
        int n = std::vsnprintf(line, sizeof line, fmt, ap);
        va_end(ap);
        if (n > 0) put(line, static_cast<std::size_t>(n < 512 ? n : 511));
    }
    // One line of fixed-column fields (a format of conversions only, with or
    // without its line end), laid out as --justify and --cut say; a part of
    // a line without its line end is never cut.
    void card(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char line[512];
        va_list ap;
        va_start(ap, fmt);
        int n = std::vsnprintf(line, sizeof line, fmt, ap);
        va_end(ap);
        if (n <= 0) return;
        std::size_t len = static_cast<std::size_t>(n < 512 ? n : 511);
        if (justify == Justify::right && !cut_lines) {
            put(line, len);
            return;
        }
        std::vector<int> widths;
        const bool end = line[len - 1] == '\n';
        std::string text(line, end ? len - 1 : len);
        if (!field_widths(fmt, widths)) {
            put(line, len);
            return;
        }
        const bool cut = cut_lines;
        if (!end) cut_lines = false;
        text = laid_out(text, widths);
        cut_lines = cut;
        if (end) text += '\n';
        put(text.data(), text.size());
        cut_bytes_ += static_cast<long long>(len) - static_cast<long long>(text.size());
    }
    // Bytes written so far, counted as right-justified lines take them (the
    // mesh sizes follow from it, so every layout holds the same model).
    long long written() const { return total_ + static_cast<long long>(buf_.size()) + cut_bytes_; }
    // Bytes a laid-out line saved over its right-justified form.
    void saved(long long n) { cut_bytes_ += n; }
    void flush() {
        if (buf_.empty()) return;
        if (std::fwrite(buf_.data(), 1, buf_.size(), fp_) != buf_.size()) {
            std::perror("dekgen: write");
            std::exit(1);
        }
        total_ += static_cast<long long>(buf_.size());
        buf_.clear();
    }

private:
    static constexpr std::size_t cap = std::size_t{1} << 20;
    std::FILE* fp_;
    std::string buf_;
    long long total_ = 0;
    long long cut_bytes_ = 0;
};

enum class Kind { solid, shell, sph };

// The single source of a part's kind: part() picks the section from it and main sorts the pids for
// the elements by it, so an element line names a part with a matching section. Multiples of ten
// are tested first, as they are even too. Parts 1 to 20 give 10 solid, 8 shell and 2 SPH parts (10
// and 20).
Kind part_kind(long pid) {
    if (pid % 10 == 0) return Kind::sph;
    if (pid % 2 == 1) return Kind::solid;
    return Kind::shell;
}

void header(Writer& o) {
    o.put("*KEYWORD\n");
    o.put("$ Synthetic benchmark deck written by dekgen\n");
    o.put("$===============================================================================\n");
    o.put("*TITLE\n");
    o.put("Synthetic benchmark deck\n");
    o.put("$-------------------------------------------------------------------------------\n");
    o.put("*CONTROL_TERMINATION\n");
    o.put("$   ENDTIM    ENDCYC     DTMIN    ENDENG    ENDMAS\n");
    o.card("%10.4f%10d%10.1f%10.1f%10.1f\n", 0.0125, 0, 0.0, 0.0, 0.0);
    o.put("*CONTROL_TIMESTEP\n");
    o.put("$   DTINIT    TSSFAC      ISDO    TSLIMT     DT2MS      LCTM     ERODE     MS1ST\n");
    o.card("%10.1f%10.2f%10d%10.1f%10.1f%10d%10d%10d\n", 0.0, 0.67, 0, 0.0, 0.0, 0, 1, 0);
    o.put("*CONTROL_SOLUTION\n");
    o.put("$     SOLN\n");
    o.card("%10d\n", 0);
    o.put("*CONTROL_HOURGLASS\n");
    o.put("$      IHQ        QH\n");
    o.card("%10d%10.2f\n", 4, 0.05);
    o.put("*CONTROL_BULK_VISCOSITY\n");
    o.put("$       Q1        Q2      TYPE\n");
    o.card("%10.2f%10.2f%10d\n", 1.5, 0.06, 1);
    o.put("*CONTROL_CONTACT\n");
    o.put("$   SLSFAC    RWPNAL    ISLCHK    SHLTHK    PENOPT    THKCHG     ORIEN    ENMASS\n");
    o.card("%10.2f%10.1f%10d%10d%10d%10d%10d%10d\n", 0.1, 0.0, 1, 0, 1, 0, 1, 0);
    o.put("$     USRSTR    USRFRC     NSBCS    INTERM     XPENE     SSTHK      ECDT   TIEDPRJ\n");
    o.card("%10d%10d%10d%10d%10.1f%10d%10d%10d\n", 0, 0, 10, 0, 4.0, 0, 0, 0);
    o.put("*CONTROL_ENERGY\n");
    o.put("$     HGEN      RWEN    SLNTEN     RYLEN\n");
    o.card("%10d%10d%10d%10d\n", 2, 2, 2, 2);
    o.put("*CONTROL_SPH\n");
    o.put("$     NCBS     BOXID        DT      IDIM      NMNEIGH      FORM     START      MAXV\n");
    o.card("%10d%10d%10.3e%10d%10d%10d%10.1f%10.3e\n", 1, 0, 1.0e20, 3, 150, 0, 0.0, 1.0e15);
    o.put("$     CONT     DERIV       INI     ISHOW     IEROD     ICONT     IAVIS     ISYMP\n");
    o.card("%10d%10d%10d%10d%10d%10d%10d%10d\n", 0, 0, 0, 0, 0, 0, 0, 100);
    o.put("$-------------------------------------------------------------------------------\n");
    o.put("*DATABASE_BINARY_D3PLOT\n");
    o.put("$       DT      LCDT      BEAM     NPLTC    PSETID\n");
    o.card("%10.2e%10d%10d%10d%10d\n", 1.0e-4, 0, 0, 0, 0);
    o.put("*DATABASE_BINARY_D3DUMP\n");
    o.card("%10d\n", 10000);
    o.put("*DATABASE_BINARY_RUNRSF\n");
    o.card("%10d\n", 5000);
    o.put("*DATABASE_GLSTAT\n");
    o.card("%10.2e%10d\n", 1.0e-5, 1);
    o.put("*DATABASE_MATSUM\n");
    o.card("%10.2e%10d\n", 1.0e-5, 1);
    o.put("*DATABASE_NODOUT\n");
    o.card("%10.2e%10d\n", 1.0e-5, 1);
    o.put("*DATABASE_HISTORY_NODE\n");
    o.put("$      ID1       ID2       ID3       ID4       ID5       ID6       ID7       ID8\n");
    o.card("%10d%10d%10d%10d\n", 1, 2, 3, 4);
    o.put("*DATABASE_EXTENT_BINARY\n");
    o.card("%10d%10d%10d%10d\n", 0, 0, 3, 1);
}

// One part with its section, material and equation of state, all numbered
// after the part.
void part(Writer& o, long pid, long hgcount) {
    Kind kind = part_kind(pid);
    int mat = static_cast<int>((pid / 2) % 3); // 0 elastic, 1 plastic kinematic, 2 Johnson-Cook
    if (kind == Kind::sph) mat = 2;
    bool eos = mat == 2 && kind != Kind::shell;
    long hgid = hgcount > 0 && kind == Kind::solid ? 1 + pid % hgcount : 0;
    o.put("$-------------------------------------------------------------------------------\n");
    o.put("*PART\n");
    o.put("$ title\n");
    o.w("Part %ld %s\n", pid, kind == Kind::solid ? "solid body" : kind == Kind::shell ? "shell skin" : "sph fluid");
    o.put("$      PID     SECID       MID     EOSID      HGID      GRAV    ADPOPT      TMID\n");
    o.card("%10ld%10ld%10ld%10ld%10ld%10d%10d%10d\n", pid, pid, pid, eos ? pid : 0L, hgid, 0, 0, 0);
    switch (kind) {
    case Kind::solid:
        o.put("*SECTION_SOLID\n");
        o.put("$    SECID    ELFORM       AET\n");
        o.card("%10ld%10d%10d\n", pid, pid % 7 == 0 ? 2 : 1, 0);
        break;
    case Kind::shell:
        o.put("*SECTION_SHELL\n");
        o.put("$    SECID    ELFORM      SHRF       NIP     PROPT   QR/IRID     ICOMP     SETYP\n");
        o.card("%10ld%10d%10.4f%10d%10.1f%10d%10d%10d\n", pid, 2, 0.8333, 5, 1.0, 0, 0, 1);
        o.put("$       T1        T2        T3        T4      NLOC     MAREA      IDOF    EDGSET\n");
        o.card("%10.3f%10.3f%10.3f%10.3f%10.1f%10.1f%10.1f%10d\n", 1.5, 1.5, 1.5, 1.5, 0.0, 0.0, 0.0, 0);
        break;
    case Kind::sph:
        o.put("*SECTION_SPH\n");
        o.put("$    SECID      CSLH      HMIN      HMAX    SPHINI     DEATH     START\n");
        o.card("%10ld%10.2f%10.1f%10.1f%10.1f%10.3e%10.1f\n", pid, 1.2, 0.2, 2.0, 0.0, 1.0e20, 0.0);
        break;
    }
    switch (mat) {
    case 0:
        if (pid % 4 == 0) {
            o.put("*MAT_ELASTIC_TITLE\n");
            o.w("elastic %ld\n", pid);
        } else {
            o.put("*MAT_ELASTIC\n");
        }
        o.put("$      MID        RO         E        PR        DA        DB  NOT USED\n");
        o.card("%10ld%10.3e%10.3e%10.3f%10.1f%10.1f%10d\n", pid, 7.85e-9, 2.1e5, 0.3, 0.0, 0.0, 0);
        break;
    case 1:
        o.put("*MAT_PLASTIC_KINEMATIC\n");
        o.put("$      MID        RO         E        PR      SIGY      ETAN      BETA\n");
        o.card("%10ld%10.3e%10.3e%10.3f%10.1f%10.1f%10.1f\n", pid, 2.7e-9, 7.0e4, 0.33, 250.0, 700.0, 1.0);
        o.put("$      SRC       SRP        FS        VP\n");
        o.card("%10.1f%10.1f%10.2f%10.1f\n", 0.0, 0.0, 0.35, 0.0);
        break;
    default:
        o.put("*MAT_JOHNSON_COOK\n");
        o.put("$      MID        RO         G         E        PR       DTF        VP    RATEOP\n");
        o.card("%10ld%10.3e%10.3e%10.3e%10.3f%10.1f%10.1f%10.1f\n", pid, 7.83e-9, 7.7e4, 0.0, 0.29, 0.0, 1.0, 0.0);
        o.put("$        A         B         N         C         M        TM        TR      EPSO\n");
        o.card("%10.1f%10.1f%10.2f%10.3f%10.2f%10.1f%10.1f%10.1e\n", 792.0, 510.0, 0.26, 0.014, 1.03, 1793.0, 293.0,
            1.0e-6);
        o.put("$       CP        PC     SPALL        IT        D1        D2        D3        D4\n");
        o.card("%10.3e%10.1f%10.1f%10.1f%10.2f%10.2f%10.2f%10.3f\n", 4.77e8, -9.0e3, 2.0, 0.0, -0.8, 2.1, -0.5,
            0.002);
        o.put("$       D5      C2/P      EROD     EFMIN    NUMINT\n");
        o.card("%10.2f%10.1f%10.1f%10.1e%10.1f\n", 0.61, 0.0, 0.0, 1.0e-6, 0.0);
        break;
    }
    if (eos) {
        if (pid % 3 == 0) {
            o.put("*EOS_LINEAR_POLYNOMIAL_TITLE\n");
            o.w("water %ld\n", pid);
            o.put("$    EOSID        C0        C1        C2        C3        C4        C5        C6\n");
            o.card("%10ld%10.1f%10.3e%10.3e%10.3e%10.3f%10.3f%10.1f\n", pid, 0.0, 2.2e3, 9.54e3, 1.45e4, 0.28, 0.28,
                0.0);
            o.put("$       E0        V0\n");
            o.card("%10.3e%10.1f\n", 2.5e-3, 1.0);
        } else {
            o.put("*EOS_GRUNEISEN\n");
            o.put("$    EOSID         C        S1        S2        S3    GAMMAO         A        E0\n");
            o.card("%10ld%10.1f%10.3f%10.1f%10.1f%10.2f%10.2f%10.1f\n", pid, 4569.0, 1.49, 0.0, 0.0, 2.17, 0.46, 0.0);
            o.put("$       V0\n");
            o.card("%10.1f\n", 1.0);
        }
    }
}

void definitions(Writer& o, long hgcount, long curves) {
    for (long h = 1; h <= hgcount; ++h) {
        o.put("*HOURGLASS\n");
        o.put("$     HGID       IHQ        QM       IBQ        Q1        Q2        QB        QW\n");
        o.card("%10ld%10ld%10.2f%10d%10.1f%10.2f%10.2f%10.2f\n", h, h % 2 ? 4L : 6L, 0.05, 0, 1.5, 0.06, 0.1, 0.1);
    }
    for (long c = 1; c <= curves; ++c) {
        o.put(c % 2 ? "*DEFINE_CURVE\n" : "*DEFINE_CURVE_TITLE\n");
        if (c % 2 == 0) o.w("load curve %ld\n", c);
        o.put("$     LCID      SIDR       SFA       SFO      OFFA      OFFO    DATTYP\n");
        o.card("%10ld%10d%10.1f%10.1f%10.1f%10.1f%10d\n", c, 0, 1.0, 1.0 + 0.5 * static_cast<double>(c), 0.0, 0.0, 0);
        o.put("$                 A1                  O1\n");
        for (int k = 0; k <= 8; ++k)
            o.card("%20.6e%20.6e\n", 0.0015625 * k, (k == 0 || k == 8) ? 0.0 : 1.0 + 0.1 * k);
    }
}

void conditions(Writer& o, long nodesets, long partsets) {
    for (long c = 1; c <= 4; ++c) {
        o.put(c % 2 ? "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE\n" : "*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID\n");
        if (c % 2 == 0) {
            o.card("%10ld", c);
            o.w("%70s\n", "impact pair");
        }
        o.put("$     SSID      MSID     SSTYP     MSTYP    SBOXID    MBOXID       SPR       MPR\n");
        o.card("%10ld%10ld%10d%10d%10d%10d%10d%10d\n", 1 + (2 * c) % partsets, 1 + (2 * c + 1) % partsets, 2, 2, 0, 0,
            1, 1);
        o.put("$       FS        FD        DC        VC       VDC    PENCHK        BT        DT\n");
        o.card("%10.2f%10.2f%10.1f%10.1f%10.1f%10d%10.1f%10.3e\n", 0.2, 0.1, 0.0, 0.0, 20.0, 0, 0.0, 1.0e20);
        o.put("$      SFS       SFM       SST       MST      SFST      SFMT       FSF       VSF\n");
        o.card("%10.1f%10.1f%10.1f%10.1f%10.1f%10.1f%10.1f%10.1f\n", 1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0);
    }
    // Half the node sets are held, the other half loaded: one record each.
    long held = nodesets / 2;
    o.put("*BOUNDARY_SPC_SET\n");
    o.put("$     NSID       CID      DOFX      DOFY      DOFZ     DOFRX     DOFRY     DOFRZ\n");
    for (long s = 1; s <= held; ++s) o.card("%10ld%10d%10d%10d%10d%10d%10d%10d\n", s, 0, 1, 1, 1, 0, 0, 0);
    o.put("*LOAD_NODE_SET\n");
    o.put("$     NSID       DOF      LCID        SF       CID        M1        M2        M3\n");
    for (long s = held + 1; s <= nodesets; ++s)
        o.card("%10ld%10ld%10ld%10.2f%10d%10d%10d%10d\n", s, 1 + s % 3, 1 + s % 3, -250.0, 0, 0, 0, 0);
}

// Sizes shared by the mesh and set writers. main keeps nodes equal to nx * ny * nz, so every id
// that node_id() gives for a lattice position belongs to a written node.
struct Mesh {
    long nodes = 0;
    long solids = 0;
    long shells = 0;
    long sph = 0;
    long nx = 0, ny = 0, nz = 0;  // lattice of the nodes
};

// The pid of element e of n of a kind: contiguous runs, spread over the
// parts of that kind.
struct PartRuns {
    std::vector<long> pids;
    // Scales e / n to an index into pids: with 4 parts and 100 elements, elements 0 to 24 go to
    // the first part and 25 to 49 to the second. n must be the full element count of that kind,
    // not a block's.
    long owner(long e, long n) const {
        if (pids.empty()) return 1;
        long k = static_cast<long>((static_cast<double>(e) / static_cast<double>(n)) * static_cast<double>(pids.size()));
        // Guards the last index should the floating-point product round up to the number of parts.
        if (k >= static_cast<long>(pids.size())) k = static_cast<long>(pids.size()) - 1;
        return pids[static_cast<std::size_t>(k)];
    }
};

constexpr long block_lines = 1000000;   // data lines per block before a new keyword line
constexpr long comment_every = 100000;  // a "$" line among the data lines this often

// Ids start at 1 and run fastest along i, then j, then k. With nx = ny = 10, position (2, 3, 1) is
// 1 + 2 + 10 * (3 + 10 * 1) = 133. nodes() splits its running index the same way, and the two must
// stay inverse to each other.
long node_id(const Mesh& m, long i, long j, long k) { return 1 + i + m.nx * (j + m.ny * k); }

void nodes(Writer& o, const Mesh& m, Random& rnd) {
    const double h = 0.25;
    for (long n = 0; n < m.nodes; ++n) {
        if (n % block_lines == 0) {
            o.put("*NODE\n");
            o.put("$    NID               X               Y               Z      TC      RC\n");
        } else if (n % comment_every == 0) {
            o.put("$ nodes continue\n");
        }
        long i = n % m.nx, j = (n / m.nx) % m.ny, k = n / (m.nx * m.ny);
        double x = static_cast<double>(i) * h + 0.01 * rnd.unit();
        double y = static_cast<double>(j) * h - 0.01 * rnd.unit();
        double z = -static_cast<double>(k) * h + 0.001 * rnd.unit();
        if (comma_cards)
            o.w("%ld,%.6f,%.6f,%.6f,%d,%d\n", n + 1, x, y, z, 0, 0);
        else
            o.card("%8ld%16.6f%16.6f%16.6f%8d%8d\n", n + 1, x, y, z, 0, 0);
    }
}

// Cell c of the lattice as its eight corners (a cell index wraps around the
// cells the lattice has).
void cell(const Mesh& m, long c, long corner[8]) {
    // Cells lie between nodes, so there is one fewer along each axis. nx and ny must be at least
    // 2, or the remainder below would divide by zero; main sees to that.
    long cx = m.nx - 1, cy = m.ny - 1, cz = m.nz - 1 > 0 ? m.nz - 1 : 1;
    c %= cx * cy * cz;
    // With nx = 10 there are 9 cells in a row, so cell 9 is i = 0, j = 1 and its first corner is
    // node 11, not node 10.
    long i = c % cx, j = (c / cx) % cy, k = c / (cx * cy);
    // Only a lattice of a single node layer would use k twice; with main's two or more layers, k +
    // 1 is in range.
    long k1 = k + 1 < m.nz ? k + 1 : k;
    // Corners 0 to 3 go round the face in layer k, and 4 to 7 repeat that round in layer k1, as an
    // 8-node solid needs. Shells and segments use just the first four as their quadrilateral, so
    // this order matters to them too.
    corner[0] = node_id(m, i, j, k);
    corner[1] = node_id(m, i + 1, j, k);
    corner[2] = node_id(m, i + 1, j + 1, k);
    corner[3] = node_id(m, i, j + 1, k);
    corner[4] = node_id(m, i, j, k1);
    corner[5] = node_id(m, i + 1, j, k1);
    corner[6] = node_id(m, i + 1, j + 1, k1);
    corner[7] = node_id(m, i, j + 1, k1);
}

void solids(Writer& o, const Mesh& m, const PartRuns& runs) {
    long c[8];
    for (long e = 0; e < m.solids; ++e) {
        if (e % block_lines == 0) {
            o.put("*ELEMENT_SOLID\n");
            o.put("$    EID     PID      N1      N2      N3      N4      N5      N6      N7      N8\n");
        } else if (e % comment_every == 0) {
            o.put("$ solids continue\n");
        }
        cell(m, e, c);
        if (comma_cards)
            o.w("%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld\n", e + 1, runs.owner(e, m.solids), c[0], c[1], c[2], c[3],
                c[4], c[5], c[6], c[7]);
        else
            o.card("%8ld%8ld%8ld%8ld%8ld%8ld%8ld%8ld%8ld%8ld\n", e + 1, runs.owner(e, m.solids), c[0], c[1], c[2], c[3],
                c[4], c[5], c[6], c[7]);
    }
}

// Shells are numbered after the last solid, so no element id is shared between the two kinds: with
// 370 solids the first shell is 371.
long shell_base(const Mesh& m) { return m.solids + 1; }

void shells(Writer& o, const Mesh& m, const PartRuns& runs) {
    long c[8];
    for (long e = 0; e < m.shells; ++e) {
        if (e % block_lines == 0) {
            o.put(e == 0 ? "*ELEMENT_SHELL\n" : "*ELEMENT_SHELL_THICKNESS\n");
            o.put("$    EID     PID      N1      N2      N3      N4\n");
        } else if (e % comment_every == 0) {
            o.put("$ shells continue\n");
        }
        cell(m, e * 7, c);
        if (comma_cards)
            o.w("%ld,%ld,%ld,%ld,%ld,%ld\n", shell_base(m) + e, runs.owner(e, m.shells), c[0], c[1], c[2], c[3]);
        else
            o.card("%8ld%8ld%8ld%8ld%8ld%8ld\n", shell_base(m) + e, runs.owner(e, m.shells), c[0], c[1], c[2], c[3]);
        if (e >= block_lines && e < 2 * block_lines) {
            if (comma_cards)
                o.w("%.3f,%.3f,%.3f,%.3f,%.1f\n", 1.5, 1.5, 1.5, 1.5, 0.0);
            else
                o.card("%16.3f%16.3f%16.3f%16.3f%16.1f\n", 1.5, 1.5, 1.5, 1.5, 0.0);
        }
    }
}

void sph(Writer& o, const Mesh& m, const PartRuns& runs) {
    for (long e = 0; e < m.sph; ++e) {
        if (e % block_lines == 0) {
            o.put("*ELEMENT_SPH\n");
            o.put("$    NID     PID            MASS\n");
        }
        long nid = 1 + (e * 13) % m.nodes;
        const double mass = 1.0e-6 + 1.0e-9 * static_cast<double>(e % 1000);
        if (comma_cards)
            o.w("%ld,%ld,%.6e\n", nid, runs.owner(e, m.sph), mass);
        else
            o.card("%8ld%8ld%16.6e\n", nid, runs.owner(e, m.sph), mass);
    }
}

// Eight 10-column identifiers per line, the last line shorter (as comma
// cards: eight values, a line of one value ends in a comma).
void id_lines(Writer& o, long first, long count, long step, long modulo) {
    long k = 0;
    std::string line;
    char id[32];
    // A line in fixed columns is laid out whole (--justify, --cut).
    auto end_line = [&] {
        if (justify != Justify::right || cut_lines) {
            const std::size_t was = line.size();
            line = laid_out(line, std::vector<int>(static_cast<std::size_t>(k), 10));
            o.saved(static_cast<long long>(was) - static_cast<long long>(line.size()));
        }
        line += '\n';
        o.put(line.data(), line.size());
        line.clear();
    };
    for (long n = 0; n < count; ++n) {
        if (comma_cards) {
            o.w(k ? ",%ld" : "%ld", 1 + (first + n * step) % modulo);
        } else {
            std::snprintf(id, sizeof id, "%10ld", 1 + (first + n * step) % modulo);
            line += id;
        }
        if (++k == 8) {
            if (comma_cards) o.put("\n");
            else end_line();
            k = 0;
        }
    }
    if (k) {
        if (comma_cards) o.put(k == 1 ? ",\n" : "\n");
        else end_line();
    }
}

void sets(Writer& o, const Mesh& m, long nodesets, long partsets, long parts, long long budget) {
    // Half of the set budget goes to node sets, the rest to element, part and
    // segment sets.
    long ids_node = static_cast<long>(budget / 2 / 11) / (nodesets > 0 ? nodesets : 1);
    if (ids_node < 8) ids_node = 8;
    for (long s = 1; s <= nodesets; ++s) {
        bool titled = s % 5 == 0;
        o.put(titled ? "*SET_NODE_LIST_TITLE\n" : "*SET_NODE_LIST\n");
        if (titled) o.w("node set %ld\n", s);
        o.put("$      SID       DA1       DA2       DA3       DA4    SOLVER\n");
        o.card("%10ld%10.1f%10.1f%10.1f%10.1f%10s\n", s, 0.0, 0.0, 0.0, 0.0, "MECH");
        o.put("$     NID1      NID2      NID3      NID4      NID5      NID6      NID7      NID8\n");
        id_lines(o, s * 977, ids_node, 1, m.nodes);
    }
    long elem_sets = 4;
    long ids_elem = static_cast<long>(budget / 4 / 11) / (2 * elem_sets);
    if (ids_elem < 8) ids_elem = 8;
    for (long s = 1; s <= elem_sets; ++s) {
        o.put("*SET_SHELL_LIST\n");
        o.put("$      SID       DA1       DA2       DA3       DA4\n");
        o.card("%10ld%10.1f%10.1f%10.1f%10.1f\n", s, 0.0, 0.0, 0.0, 0.0);
        if (m.shells) id_lines(o, shell_base(m) - 1 + s * 31, ids_elem, 1, m.shells);
        o.put(s % 2 ? "*SET_SOLID\n" : "*SET_SOLID_LIST\n");
        o.put("$      SID\n");
        o.card("%10ld\n", s);
        o.put("$       K1        K2        K3        K4        K5        K6        K7        K8\n");
        if (m.solids) id_lines(o, s * 53, ids_elem, 1, m.solids);
    }
    for (long s = 1; s <= partsets; ++s) {
        o.put("*SET_PART_LIST\n");
        o.put("$      SID       DA1       DA2       DA3       DA4\n");
        o.card("%10ld%10.1f%10.1f%10.1f%10.1f\n", s, 0.0, 0.0, 0.0, 0.0);
        long n = parts < 6 ? parts : 6;
        id_lines(o, s * 3, n, 1, parts);
    }
    long segs = static_cast<long>(budget / 4 / 81) / 2;
    long c[8];
    for (long s = 1; s <= 2; ++s) {
        o.put("*SET_SEGMENT\n");
        o.put("$      SID       DA1       DA2       DA3       DA4\n");
        o.card("%10ld%10.1f%10.1f%10.1f%10.1f\n", s, 0.0, 0.0, 0.0, 0.0);
        o.put("$       N1        N2        N3        N4        A1        A2        A3        A4\n");
        for (long g = 0; g < segs; ++g) {
            cell(m, g * 3 + s, c);
            o.card("%10ld%10ld%10ld%10ld%10.1f%10.1f%10.1f%10.1f\n", c[0], c[1], c[2], c[3], 0.0, 0.0, 0.0, 0.0);
        }
    }
}

[[noreturn]] void usage() {
    std::fputs("usage: dekgen --mb SIZE --parts N [--sets N] [--seed S] [--split] [--comma]\n"
               "              [--justify right|left|centre] [--cut] -o DECK\n",
               stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--split") {
            opt.split = true;
            continue;
        }
        if (a == "--comma") {
            opt.comma = true;
            continue;
        }
        if (a == "--cut") {
            cut_lines = true;
            continue;
        }
        if (i + 1 >= argc) usage();
        const char* v = argv[++i];
        if (a == "--mb") opt.mb = std::atof(v);
        else if (a == "--parts") opt.parts = std::atol(v);
        else if (a == "--sets") opt.sets = std::atol(v);
        else if (a == "--seed") opt.seed = std::strtoull(v, nullptr, 10);
        else if (a == "-o") opt.out = v;
        else if (a == "--justify" && std::strcmp(v, "right") == 0) justify = Justify::right;
        else if (a == "--justify" && std::strcmp(v, "left") == 0) justify = Justify::left;
        else if (a == "--justify" && std::strcmp(v, "centre") == 0) justify = Justify::centre;
        else usage();
    }
    if (opt.out.empty() || opt.mb <= 0 || opt.parts < 1) usage();
    comma_cards = opt.comma;

    std::FILE* fp = std::fopen(opt.out.c_str(), "wb");
    if (!fp) {
        std::perror(opt.out.c_str());
        return 1;
    }
    Random rnd{opt.seed};
    long nodesets = opt.sets >= 0 ? opt.sets : (opt.parts / 10 > 10 ? opt.parts / 10 : 10);
    long partsets = nodesets / 2 > 4 ? nodesets / 2 : 4;
    long hgcount = 3;
    long curves = 6;

    {
        Writer o(fp);
        header(o);
        for (long p = 1; p <= opt.parts; ++p) part(o, p, hgcount);
        definitions(o, hgcount, curves);
        conditions(o, nodesets, partsets);

        // The mesh and the sets share what is left of the size: nodes 45 %,
        // solids 30 %, shells 10 %, SPH particles 5 %, sets 10 %.
        long long target = static_cast<long long>(opt.mb * 1e6);
        long long left = target - o.written();
        if (left < 100000) left = 100000;
        Mesh m;
        m.nodes = static_cast<long>(static_cast<double>(left) * 0.45 / 73.0);
        m.solids = static_cast<long>(static_cast<double>(left) * 0.30 / 81.0);
        // The second shell block carries a thickness card per shell.
        double shell_bytes = static_cast<double>(left) * 0.10;
        if (shell_bytes <= 49.0 * block_lines) {
            m.shells = static_cast<long>(shell_bytes / 49.0);
        } else {
            double thick = (shell_bytes - 49.0 * block_lines) / 130.0;
            if (thick > block_lines) thick = block_lines;
            m.shells = block_lines + static_cast<long>(thick) +
                       static_cast<long>((shell_bytes - 49.0 * block_lines - 130.0 * thick) / 49.0);
        }
        m.sph = static_cast<long>(static_cast<double>(left) * 0.05 / 33.0);
        long side = static_cast<long>(std::cbrt(static_cast<double>(m.nodes)));
        if (side < 2) side = 2;
        m.nx = side;
        m.ny = side;
        m.nz = m.nodes / (side * side) > 2 ? m.nodes / (side * side) : 2;
        m.nodes = m.nx * m.ny * m.nz;
        PartRuns solid_parts, shell_parts, sph_parts;
        for (long p = 1; p <= opt.parts; ++p) {
            Kind k = part_kind(p);
            (k == Kind::solid ? solid_parts : k == Kind::shell ? shell_parts : sph_parts).pids.push_back(p);
        }
        if (solid_parts.pids.empty()) m.solids = 0;
        if (shell_parts.pids.empty()) m.shells = 0;
        if (sph_parts.pids.empty()) m.sph = 0;

        long long set_budget = static_cast<long long>(static_cast<double>(left) * 0.10);
        if (!opt.split) {
            nodes(o, m, rnd);
            solids(o, m, solid_parts);
            shells(o, m, shell_parts);
            sph(o, m, sph_parts);
            sets(o, m, nodesets, partsets, opt.parts, set_budget);
        } else {
            // The same bytes, each block in an included file.
            const std::string dir = folder(opt.out);
            mkdir((dir + "mesh").c_str(), 0777);
            mkdir((dir + "sets").c_str(), 0777);
            auto in_file = [&](const std::string& name, auto&& body) {
                std::FILE* f = std::fopen((dir + name).c_str(), "wb");
                if (!f) {
                    std::perror((dir + name).c_str());
                    std::exit(1);
                }
                {
                    Writer w(f);
                    w.put("*KEYWORD\n");
                    body(w);
                    w.put("*END\n");
                }
                if (std::fclose(f) != 0) {
                    std::perror((dir + name).c_str());
                    std::exit(1);
                }
            };
            in_file("mesh/mesh.k", [](Writer& w) { w.put("*INCLUDE\nnodes.k\nsolids.k\nshells.k\nsph.k\n"); });
            in_file("mesh/nodes.k", [&](Writer& w) { nodes(w, m, rnd); });
            in_file("mesh/solids.k", [&](Writer& w) { solids(w, m, solid_parts); });
            in_file("mesh/shells.k", [&](Writer& w) { shells(w, m, shell_parts); });
            in_file("mesh/sph.k", [&](Writer& w) { sph(w, m, sph_parts); });
            in_file("sets/sets.k", [&](Writer& w) { sets(w, m, nodesets, partsets, opt.parts, set_budget); });
            o.put("*INCLUDE\nmesh/mesh.k\n*INCLUDE_PATH\nsets\n*INCLUDE\nsets.k\n");
        }
        o.put("*END\n");
        o.flush();
    }
    if (std::fclose(fp) != 0) {
        std::perror(opt.out.c_str());
        return 1;
    }
    return 0;
}
