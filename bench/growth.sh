#!/usr/bin/env bash
# The growth table: the operations bound to a period or a screen, and the consistency
# check, on shops of several ages (make_shop --years 1, 5, 10), one after the other, so
# that each figure can be set beside the same operation on the younger shops. Prints each
# program's summary per shop, with the load average before and after.
#
#   bench/growth.sh build-bench/bin SHOP1 SHOP5 SHOP10            (on the files)
#   HL_SHOP_PG_LIST="conn1;conn5;conn10" bench/growth.sh build-bench/bin   (on the server)
set -uo pipefail
bin=$1
shift
run() {
    echo "== $1 ($(uptime | sed 's/.*load average/load average/'))"
    "$bin/bench_bill_manage" --benchmark_filter='sales (list|lines)|delete' 2>/dev/null | sed -n '/^On /,$p' | grep -v statistics
    "$bin/bench_reports" --benchmark_filter='BM_DailyYear/|BM_DailyYearPlainScan|BM_StockFirstScreen|BM_StockTotals|BM_GoodsLedger' 2>/dev/null | sed -n '/^On /,$p'
    "$bin/bench_check" 2>/dev/null | sed -n '/^On /,$p'
    echo "== done ($(uptime | sed 's/.*load average/load average/'))"
}
if [ -n "${HL_SHOP_PG_LIST:-}" ]; then
    IFS=';' read -ra servers <<< "$HL_SHOP_PG_LIST"
    for s in "${servers[@]}"; do HL_SHOP_PG="$s" run "$s"; done
else
    for shop in "$@"; do HL_SHOP="$shop" run "$shop"; done
fi
