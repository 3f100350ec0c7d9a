*KEYWORD
$ A steel plate of two shell elements struck by a block of one solid element.
*TITLE
Plate struck by a steel block
*CONTROL_TERMINATION
$   endtim    endcyc     dtmin    endeng    endmas
    0.0010         0       0.0       0.0       0.0
*CONTROL_TIMESTEP
$   dtinit    tssfac      isdo    tslimt     dt2ms      lctm     erode     ms1st
       0.0      0.67         0       0.0       0.0         0         0         0
*DATABASE_BINARY_D3PLOT
$       dt      lcdt      beam     npltc    psetid
   1.0e-05         0         0         0         0
*DATABASE_NODOUT
   1.0e-06         0
*PART
plate
$      pid     secid       mid     eosid      hgid      grav    adpopt      tmid
         1         1         1         0         0         0         0         0
block
         2         2         1         0         0         0         0         0
*SECTION_SHELL
$    secid    elform      shrf       nip     propt   qr/irid     icomp    setyp
         1         2    0.8333         5
$       t1        t2        t3        t4      nloc     marea      idof    edgset
       2.0       2.0       2.0       2.0
*SECTION_SOLID
         2         1
*MAT_PLASTIC_KINEMATIC
$      mid        ro         e        pr      sigy      etan      beta
         1   7.85e-9    2.1e+5      0.30     250.0    1000.0       1.0
$      src       srp        fs        vp
       0.0       0.0       0.0       0.0
*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE
         1         2         3         3
       0.3       0.2
       1.0
*BOUNDARY_SPC_SET
         1         0         1         1         1         1         1         1
*INITIAL_VELOCITY_GENERATION
         2         1       0.0       0.0       0.0       0.0
       0.0       0.0   -1.0e+4       0.0       0.0       0.0
*DEFINE_CURVE
         1         0       1.0       1.0       0.0       0.0
                 0.0                 0.0
               0.001                 1.0
*NODE
$    nid               x               y               z      tc      rc
       1             0.0             0.0             0.0       0       0
       2            10.0             0.0             0.0       0       0
       3            20.0             0.0             0.0       0       0
       4             0.0            10.0             0.0       0       0
       5            10.0            10.0             0.0       0       0
       6            20.0            10.0             0.0       0       0
       7             5.0             2.0             1.0       0       0
       8            15.0             2.0             1.0       0       0
       9            15.0             8.0             1.0       0       0
      10             5.0             8.0             1.0       0       0
      11             5.0             2.0            11.0       0       0
      12            15.0             2.0            11.0       0       0
      13            15.0             8.0            11.0       0       0
      14             5.0             8.0            11.0       0       0
*ELEMENT_SHELL
$    eid     pid      n1      n2      n3      n4
       1       1       1       2       5       4
       2       1       2       3       6       5
*ELEMENT_SOLID
$    eid     pid      n1      n2      n3      n4      n5      n6      n7      n8
       3       2       7       8       9      10      11      12      13      14
*SET_NODE_LIST
         1
         1         2         3         4         5         6
*SET_PART_LIST
         2
         1
*SET_PART_LIST
         3
         2
*END
