#!/bin/sh
# Recreates the example design files with qmr new.
#   examples/make-examples.sh [path/to/qmr]
set -eu
qmr=${1:-qmr}
# A path to qmr is taken from where the script was started.
case $qmr in
*/*) qmr=$(cd "$(dirname "$qmr")" && pwd)/$(basename "$qmr") ;;
esac
cd "$(dirname "$0")"

raised_face="flange_type=raised_face flange_od=20 flange_id=10 bolt_circle=17 bolt_hole_diameter=1.0
 flange_thickness=2.0 g0=0.5 g1=1.0 hub_length=2.0 bolt_count=12 threaded_ends=2
 bolt_diameter=0.875 bolt_length=6.5 bolt_area=0.419 gasket_od=12.5 gasket_id=11.0
 gasket_width=0.3 gasket_m=3.0 gasket_y=10000 flange_modulus=2.9e7 bolt_modulus=3.0e7
 flange_allowable=17500 hub_allowable=10000 bolt_allowable_ambient=25000
 bolt_allowable_design=20000 pressure=300"

flat_face="flange_type=flat_face flange_od=20 flange_id=10 bolt_circle=17 bolt_hole_diameter=1.0
 flange_thickness=2.0 spacer_thickness=0.25 contact_distance=1.25 g0=0.5 g1=1.0
 hub_length=2.0 bolt_count=16 threaded_ends=2 bolt_diameter=0.875 bolt_length=5.0
 bolt_area=1.5 gasket_od=12.5 gasket_id=11.0 gasket_width=0.3 gasket_m=3.0 gasket_y=10000
 flange_modulus=2.9e7 bolt_modulus=3.0e7 flange_allowable=12500 hub_allowable=10000
 bolt_allowable_ambient=25000 bolt_allowable_design=20000 pressure=300"

blind="flange_type=blind flange_od=20 flange_id=0 bolt_circle=17
 bolt_hole_diameter=1.0 flange_thickness=2.5 bolt_count=12 threaded_ends=2
 bolt_diameter=0.875 bolt_length=6.0 bolt_area=3.0 gasket_od=12.5 gasket_id=11.0
 gasket_width=0.3 gasket_m=3.0 gasket_y=10000 flange_allowable=17500 hub_allowable=17500
 bolt_allowable_ambient=25000 bolt_allowable_design=20000 pressure=300"

large_flange="flange_type=raised_face flange_category=integral flange_od=32.875 flange_id=26.25
 bolt_circle=31.25 bolt_hole_diameter=0.875 flange_thickness=1.4375 g0=0.3125 g1=0.6875
 hub_length=2.125 bolt_count=44 threaded_ends=2 bolt_diameter=0.75 bolt_area=0.302
 gasket_od=30 gasket_id=29 gasket_width=0.2031 gasket_m=3.75 gasket_y=7600
 flange_modulus=2.6e7 flange_allowable=17100 hub_allowable=17100
 bolt_allowable_ambient=25000 bolt_allowable_design=25000 pressure=135"

# shellcheck disable=SC2086  # the field lists are meant to split
"$qmr" new --force raised_face_integral.qmr $raised_face flange_category=integral \
    "description=Raised face flange, integral"
"$qmr" new --force raised_face_loose.qmr $raised_face flange_category=loose \
    "description=Raised face flange, loose, hub counted"
"$qmr" new --force raised_face_ring.qmr $raised_face flange_category=loose g0=0 g1=0 \
    hub_length=0 "description=Raised face ring flange, loose, no hub"
"$qmr" new --force raised_face_integral_large.qmr $large_flange \
    "description=Raised face flange, integral, 26.25 in bore"
"$qmr" new --force raised_face_lap_joint.qmr $raised_face flange_category=lap_joint \
    "description=Raised face flange, lap joint"
"$qmr" new --force flat_face_integral.qmr $flat_face flange_category=integral \
    "description=Flat face flange, integral"
"$qmr" new --force flat_face_lap_joint.qmr $flat_face flange_category=lap_joint \
    "description=Flat face flange, lap joint"
"$qmr" new --force blind_flange.qmr $blind "description=Blind flange cover"
