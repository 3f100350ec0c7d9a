#include "support/fuzz_harness.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "driver/driver.hpp"
#include "driver/run.hpp"
#include "driver/settings.hpp"
#include "support/split_deck.hpp"
#include "support/deck_forms.hpp"
#include "support/system.hpp"

namespace dekcon::fuzz {

namespace {

const char* const separator = "@@@@\n";
const char* const twin_mark = "@@twin\n";

void empty_dir(const std::string& dir) {
    // A file made read-only or a stray directory must not survive into the
    // next run; the folders of included files go with their files.
    std::error_code ec;
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    for (const std::filesystem::path& e : entries) std::filesystem::remove_all(e, ec);
}

void remove_scratch() {
    const std::string& dir = scratch_dir();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

bool put_file(const std::string& name, std::string_view text) {
    // A name that cannot be written (a directory, a name too long) is part of
    // the test: the run meets it as it stands.
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

bool exists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(name, ec);
}

std::string contents(const std::string& name) {
    std::string s;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return s;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "dekcon fuzz: %s\n", what.c_str());
    std::abort();
}

[[noreturn]] void lost(const char* what, const std::string& name) {
    fault("the run reported success but " + name + " " + what);
}

// Settings text for the switch-line layout.
std::string switch_settings(std::string_view line) {
    Settings d = default_settings();
    int* flags[] = {&d.cardflag, &d.setflag,  &d.geomflag, &d.defflag,  &d.stndflag,
                    &d.contflag, &d.icflag,   &d.lcflag,   &d.tranflag, &d.amrflag,
                    &d.sphflag,  &d.plotflag, &d.accelflag};
    const char* names[] = {"cardflag", "setflag", "geomflag", "defflag",  "stndflag", "contflag", "icflag",
                           "lcflag",   "tranflag", "amrflag", "sphflag", "plotflag", "accelflag"};
    for (std::size_t i = 0; i < 13 && i < line.size(); ++i)
        if (line[i] >= '0' && line[i] <= '9') *flags[i] = line[i] - '0';
    std::string s = " sourcefile : model.k\n";
    for (std::size_t i = 0; i < 13; ++i) ((((s += ' ') += names[i]) += " : ") += std::to_string(*flags[i])) += '\n';
    return s;
}

// The deck reader reads through a buffer of 1 MB (buffer_size in
// src/deck/stream.cpp; keep the two in step), bigger than any fuzz input.
// "p<digits>" after the thirteen switches puts comment lines of 1 MB less
// <digits> bytes before the deck, so that the buffer ends at a chosen place
// inside it.
constexpr std::size_t reader_buffer = std::size_t{1} << 20;

std::string padding(std::string_view line) {
    if (line.size() < 14 || line[13] != 'p') return "";
    std::size_t back = 0;
    for (std::size_t i = 14; i < line.size() && i < 18 && line[i] >= '0' && line[i] <= '9'; ++i)
        back = back * 10 + static_cast<std::size_t>(line[i] - '0');
    std::size_t n = reader_buffer - back;
    std::string pad;
    pad.reserve(n);
    const std::string comment = std::string(1, '$').append(78, 'p').append(1, '\n');
    while (n - pad.size() >= comment.size()) pad += comment;
    std::size_t left = n - pad.size();
    if (left == 1) pad += "\n";
    else if (left > 1) pad.append(1, '$').append(left - 2, 'p').append(1, '\n');
    return pad;
}

} // namespace

const std::string& scratch_dir() {
    static const std::string dir = [] {
        // In memory where the system has a folder for that.
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec)) {
            try {
                return dekcon::test::make_temp_dir("dekcon-fuzz-", "/dev/shm");
            } catch (const std::exception&) {
            }
        }
        try {
            return dekcon::test::make_temp_dir("dekcon-fuzz-");
        } catch (const std::exception&) {
            std::perror("dekcon fuzz: cannot make a scratch directory");
            std::abort();
        }
    }();
    static const bool cleanup = [] { return std::atexit(remove_scratch) == 0; }();
    (void)cleanup;
    return dir;
}

namespace {

// The files a run left, by name, without the inputs and keywords.k.
using Files = std::map<std::string, std::string>;

Files outputs(const std::string& dir, const std::string& deck_name) {
    Files files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name == "input.dekcon" || name == "keywords.k" || name == deck_name) continue;
        files[name] = contents(dir + "/" + name);
    }
    return files;
}

// One run in `dir`: writes the settings file (unless `no_settings`) and the
// deck, runs, checks what the run left, and snapshots its outputs.
Outcome run_once(const std::string& settings_text, bool no_settings, std::string_view deck,
                 const std::string& deck_name, char old_card, const std::string& dir, Files* files,
                 const Files* included = nullptr, int jobs = 1, std::size_t chunk_bytes = 0,
                 bool keyword_index = true) {
    Outcome out;
    std::error_code ec;
    const std::filesystem::path back = std::filesystem::current_path(ec);
    const bool can_return = !ec;
    empty_dir(dir);
    std::filesystem::current_path(dir, ec);
    if (ec) {
        std::fprintf(stderr, "dekcon fuzz: cannot enter the scratch directory: %s\n", ec.message().c_str());
        std::abort();
    }
    if (!no_settings) put_file("input.dekcon", settings_text);
    // The deck is written under the name the settings give; the settings
    // file itself is never overwritten (a deck named input.dekcon is read as
    // the settings text).
    bool deck_written = !deck_name.empty() && deck_name != "input.dekcon" && put_file(deck_name, deck);
    if (included)
        for (const auto& [name, text] : *included) {
            if (name == deck_name) continue;
            for (std::size_t s = name.find('/'); s != std::string::npos; s = name.find('/', s + 1))
                std::filesystem::create_directory(name.substr(0, s), ec);
            put_file(name, text);
        }
    // A main input deck from an earlier run: the run asks before it
    // overwrites it, and a refusal must leave it as it was.
    const std::string old_text = "! main input deck of an earlier run\n";
    if (old_card) put_file("model.card", old_text);

    std::FILE* answer = dekcon::test::text_stream(old_card == 'n' ? "no\n" : "yes\n");
    {
        Run r;
        r.console.open_memory();
        r.answer = answer;
        r.jobs = jobs;
        // With threads, keywords.k is indexed in pieces whatever its size.
        if (jobs > 1) r.keyword_index_split_min = 0;
        r.use_keyword_index = keyword_index;
        if (chunk_bytes) r.chunk_bytes = chunk_bytes;
        try {
            out.status = run(r);
        } catch (const IoError& e) {
            out.error = e.what();
        }
        out.console = r.console.text();
        bool summary = out.console.find("The following output files were generated:") != std::string::npos;
        if (!out.error.empty() && summary) fault("a run that failed printed the summary");
        if (no_settings && out.status != 1) fault("a run without a settings file did not stop with status 1");
        // Status 3: converted, with part of the model unread; the outputs
        // are all there as after status 0.
        const bool converted = out.status == 0 || out.status == 3;
        if (old_card == 'n' && r.cardflag == 1 && converted) {
            if (summary) fault("a run that was told not to overwrite model.card printed the summary");
            if (contents("model.card") != old_text) fault("a run that was told not to overwrite model.card changed it");
        }

        // A run that prints the summary must have written every file it lists.
        if (converted && summary) {
            if (r.cardflag == 1 && !exists(r.cardname)) lost("is missing", r.cardname);
            if (r.geomflag == 1 && !exists(r.geomname)) lost("is missing", r.geomname);
            if (r.setflag == 1 && !exists(r.setname)) lost("is missing", r.setname);
            if (r.accelflag == 1 && !exists("accel_def.zeph")) lost("is missing", "accel_def.zeph");
            if (!exists("keywords.k")) lost("is missing", "keywords.k");
            std::string debug = contents("debug.dekcon");
            const std::string closing = "\n **************** FINISHED **************** \n";
            if (debug.size() < closing.size() || debug.compare(debug.size() - closing.size(), closing.size(), closing) != 0)
                lost("does not end in its closing line", "debug.dekcon");
            // The source deck is only read.
            if (deck_written && contents(deck_name) != deck) lost("was changed", deck_name);
        }
    }
    if (answer) std::fclose(answer);
    if (files) {
        *files = outputs(".", deck_name);
        if (included)
            for (const auto& f : *included) files->erase(f.first.substr(0, f.first.find('/')));
    }
    if (can_return) {
        std::filesystem::current_path(back, ec);
        if (ec) std::fprintf(stderr, "dekcon fuzz: cannot return to the working directory: %s\n", ec.message().c_str());
    }
    return out;
}

// A model generated from the input's bytes (its values taken from them too),
// written in fixed columns and as its comma twin, in a mix of comma cards,
// references, expressions and long and wide blocks, and with its values
// left-justified, centred or with the last field of each line cut short:
// each must convert exactly as the fixed-column deck.
Outcome convert_twins(std::string_view bytes, const std::string& dir) {
    using namespace dekcon::test;
    Choices gen{std::string(bytes)};
    dekcon::test::Model m = generate_model(gen);
    Choices plain_choices{std::string(bytes)};
    const std::string settings_text = switch_settings("1111011111111");
    Files plain_files;
    Outcome plain = run_once(settings_text, false, write_deck(m, DeckForm::plain, plain_choices), "model.k", 0, dir,
                             &plain_files);
    const struct {
        DeckForm form;
        const char* what;
        char mark;
    } twins[] = {
        {DeckForm::comma, "the comma twin", 'c'},
        {DeckForm::mixed, "the mixed twin", 'm'},
        {DeckForm::left, "the left-justified twin", 'l'},
        {DeckForm::centred, "the centred twin", 'e'},
        {DeckForm::cut, "the cut-short twin", 's'},
    };
    for (const auto& [form, what_text, mark] : twins) {
        const std::string what = what_text;
        Choices c{std::string(bytes) + mark};
        Files files;
        Outcome o = run_once(settings_text, false, write_deck(m, form, c), "model.k", 0, dir, &files);
        if (o.status != plain.status || o.error != plain.error) fault(what + " ends differently");
        if (o.console != plain.console) fault(what + " prints differently");
        for (const auto& [name, text] : plain_files) {
            if (name == "keywords.k") continue;
            auto it = files.find(name);
            if (it == files.end()) fault(what + " does not write " + name);
            bool same = name == "debug.dekcon" ? comparable_debug(it->second) == comparable_debug(text)
                                                : it->second == text;
            if (!same) fault(what + " writes another " + name);
        }
    }
    return plain;
}

} // namespace

Outcome convert_input(std::string_view input, const std::string& dir) {
    if (input.substr(0, std::strlen(twin_mark)) == twin_mark) return convert_twins(input.substr(std::strlen(twin_mark)), dir);
    std::string settings_text;
    std::string_view deck;
    std::string padded;
    std::string deck_name = "model.k";
    bool switch_line = false;
    char old_card = 0;

    std::size_t sep = input.find(std::string("\n") + separator);
    if (input.substr(0, std::strlen(separator)) == separator) {
        deck = input.substr(std::strlen(separator));
    } else if (sep != std::string_view::npos) {
        settings_text.assign(input.substr(0, sep + 1));
        deck = input.substr(sep + 1 + std::strlen(separator));
    } else {
        switch_line = true;
        std::size_t nl = input.find('\n');
        settings_text = switch_settings(input.substr(0, nl));
        deck = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
        std::string_view line = input.substr(0, nl);
        if (line.size() > 13 && (line[13] == 'y' || line[13] == 'n')) old_card = line[13];
        std::string pad = padding(line);
        if (!pad.empty()) {
            padded = pad + std::string(deck);
            deck = padded;
        }
    }
    if (!switch_line) {
        deck_name = parse_settings(settings_text).sourcefile;
        if (deck_name.find('/') != std::string::npos) {
            Outcome out;
            out.refused = true;
            return out;
        }
    }
    // An empty input runs without a settings file: the run writes the
    // default one and stops.
    bool no_settings = input.empty();

    // A deck with Windows line ends converts exactly like the same deck with
    // plain newlines; keywords.k alone keeps the carriage returns. Checked on
    // every switch-line deck that holds no carriage return of its own. The
    // first run is on one thread, the second on three in chunks of 61 bytes,
    // which must not change a byte either.
    bool crlf = switch_line && !deck.empty() && deck.find('\r') == std::string_view::npos;
    Files lf_files;
    Outcome out = run_once(settings_text, no_settings, deck, deck_name, old_card, dir, crlf ? &lf_files : nullptr);
    if (crlf) {
        std::string windows;
        windows.reserve(deck.size() + deck.size() / 8);
        for (char c : deck) {
            if (c == '\n') windows.push_back('\r');
            windows.push_back(c);
        }
        Files crlf_files;
        Outcome w = run_once(settings_text, no_settings, windows, deck_name, old_card, dir, &crlf_files, nullptr, 3, 61, false);
        if (w.status != out.status || w.error != out.error) fault("the deck with CRLF line ends, on three threads without the keyword index, ends differently");
        if (w.console != out.console) fault("the deck with CRLF line ends, on three threads without the keyword index, prints differently");
        for (const auto& [name, text] : lf_files) {
            auto it = crlf_files.find(name);
            if (it == crlf_files.end()) fault("the deck with CRLF line ends, on three threads without the keyword index, does not write " + name);
            if (it->second != text) fault("the deck with CRLF line ends, on three threads without the keyword index, writes another " + name);
        }
        if (crlf_files.size() != lf_files.size()) fault("the deck with CRLF line ends, on three threads without the keyword index, writes other files");

        // The same deck with carriage returns alone as line ends (no
        // newline left) converts like it too.
        if (deck.find('\n') != std::string_view::npos) {
            std::string mac(deck);
            std::replace(mac.begin(), mac.end(), '\n', '\r');
            Files cr_files;
            Outcome m = run_once(settings_text, no_settings, mac, deck_name, old_card, dir, &cr_files);
            if (m.status != out.status || m.error != out.error) fault("the deck with CR line ends ends differently");
            if (m.console != out.console) fault("the deck with CR line ends prints differently");
            for (const auto& [name, text] : lf_files) {
                auto it = cr_files.find(name);
                if (it == cr_files.end()) fault("the deck with CR line ends does not write " + name);
                if (it->second != text) fault("the deck with CR line ends writes another " + name);
            }
            if (cr_files.size() != lf_files.size()) fault("the deck with CR line ends writes other files");
        }

        // The same deck cut into a main deck and included files converts
        // like the deck itself, the entries of the include keywords aside.
        std::uint64_t seed = 0;
        for (char c : deck) seed = seed * 131 + static_cast<unsigned char>(c);
        test::SplitDeck split = test::split_deck(std::string(deck), deck_name, seed, true);
        if (split.included > 0 && split.single == deck) {
            Files split_files;
            const std::string main = split.files[deck_name];
            Outcome s = run_once(settings_text, no_settings, main, deck_name, old_card, dir, &split_files, &split.files);
            if (s.status != out.status || s.error != out.error) fault("the deck split into files ends differently");
            if (s.console != out.console) fault("the deck split into files prints differently");
            for (const auto& [name, text] : lf_files) {
                auto it = split_files.find(name);
                if (it == split_files.end()) fault("the deck split into files does not write " + name);
                std::string got = name == "debug.dekcon" ? test::without_include_entries(it->second) : it->second;
                if (got != text) fault("the deck split into files writes another " + name);
            }
            if (split_files.size() != lf_files.size()) fault("the deck split into files writes other files");
        }
    }
    return out;
}

} // namespace dekcon::fuzz
