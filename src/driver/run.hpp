// The run context: every stream, switch and carried value of one conversion
// run, owned by the driver and handed by reference to every pass and
// converter.
#pragma once

#include <cstdio>
#include <string>

#include "deck/card_state.hpp"
#include "deck/params.hpp"
#include "deck/stream.hpp"
#include "driver/out.hpp"
#include "driver/settings.hpp"

namespace dekcon {

struct Run {
    // Settings as read, and the switches copied from them at start-up.
    Settings in;
    int cardflag = 0;
    int setflag = 0;
    int geomflag = 0;
    int defflag = 0;
    int stndflag = 0;
    int contflag = 0;
    int icflag = 0;
    int lcflag = 0;
    int tranflag = 0;
    int amrflag = 0;
    int sphflag = 0;
    int plotflag = 0;
    int accelflag = 0;
    int debflag = 1;

    // File names: the source deck and the outputs derived from it.
    std::string sourcefile;
    std::string cardname;
    std::string geomname;
    std::string setname;

    // Streams. infile is the working deck of the current pass: keywords.k,
    // or the source deck for the set and geometry passes.
    Stream infile;
    Out outfile;   // debug.dekcon
    Out inpfile;   // main input deck
    Out geomfile;  // geometry file
    Out setfile;   // set file
    Out accelfile; // accel_def.zeph
    Out console;   // standard output: progress, warnings, summary
    std::FILE* answer = stdin; // where the overwrite question is answered

    // The current keyword line, upper-cased, without its line end.
    std::string cbuffer;
    // Set when a card reader met the next keyword line (or the end of the
    // deck) where a card should begin: the keyword's remaining cards read as
    // blank and nothing more is consumed until the scanner reads that line.
    bool at_keyword = false;

    // The card field reader's view of the current line (comma cards), and
    // the field layouts: the main deck's (*KEYWORD LONG=Y / I10=Y) and the
    // current block's own (a "+", "%" or "-" after the keyword name).
    CardLine card;
    Format deck_format = Format::standard;
    bool block_format_set = false;
    Format block_format = Format::standard;

    // Deck parameters; place counts the parameter keywords the scanner has
    // read in the current pass (see deck/params.hpp).
    Params params;
    int place = 0;
    // Set while the parameter pass reads definitions: fields are taken as
    // written, without looking references up.
    bool raw_fields = false;

    // Part of the model could not be read (an undefined parameter, an
    // expression that does not evaluate, ...): the run ends with status 3.
    bool incomplete = false;

    // Carried values: filled by pass 1, read by later sections.
    std::string title = " ";  // problem title
    int soln = 0;             // solution type
    int lctm = 0;             // maximum time step curve ID
    float dthist = 0.0f;      // history output interval
    int dumpcycle = 0;        // restart dump cycle value
    int rsfcycle = 0;         // running restart cycle value
    float slsfac = 0.1f;      // contact penalty scale factor
    int ihq = 2;              // hourglass type
    float qh = 0.1f;          // hourglass coefficient
    float q1 = 1.5f;          // bulk viscosity Q1
    float q2 = 0.06f;         // bulk viscosity Q2
    int qtype = 1;            // bulk viscosity type

    // Running counts handed in and back by the contact pass converters.
    int ncontact = 0;
    int ntied = 0;

    // SPH control values from *CONTROL_SPH.
    int sphbox = 0;
    float sphdeath = 1.0e10f;
    float sphstart = 0.0f;
    float sphmaxv = 0.0f;
    int sphnbr = 0;

    // Geometry counts.
    int nnode = 0;
    int nshell = 0;
    int nsolid = 0;
    int nsph = 0;

    // The segment set loaded by the blasts of the deck (the *LOAD_SEGMENT_SET
    // load marked with curve -2), looked up once per run by the first blast.
    bool blastsearched = false;
    int blastssid = 0;

    // Position in the main input deck of the line that the SPH count is
    // written back into at the end of the run (-1: none taken).
    long long sphpos = -1;
};

} // namespace dekcon
