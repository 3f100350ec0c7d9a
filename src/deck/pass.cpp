#include "deck/pass.hpp"

#include "deck/keywords.hpp"
#include "driver/log.hpp"
#include "driver/run.hpp"

namespace dekcon {

const Rule* find_rule(std::string_view line, std::span<const Rule> rules) {
    for (const Rule& rule : rules) {
        if (!begins(line, rule.name, rule.compared)) continue;
        if (rule.next_not) {
            std::size_t n = rule.compared ? rule.compared : rule.name.size();
            if (line.size() > n && line[n] == rule.next_not) continue;
        }
        return &rule;
    }
    return nullptr;
}

void run_pass(Run& r, std::span<const Rule> rules) {
    r.infile.rewind();
    while (keyword(r)) {
        const Rule* rule = find_rule(r.cbuffer, rules);
        if (!rule) continue;
        switch (rule->act) {
        case Act::convert: rule->convert(r); break;
        case Act::skip: log_skipped(r); break;
        case Act::accept: break;
        case Act::end: return;
        }
    }
}

} // namespace dekcon
