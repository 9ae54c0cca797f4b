#pragma once
// Registers the receivables and payables lists with the main menu: "N22" 应收查询 and "N23"
// 应付查询 (list windows; the toolbar buttons of the same names run these items).
void registerBalanceWindows();
