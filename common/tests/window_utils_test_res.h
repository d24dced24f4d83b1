/*
 * Defines the numeric id by which the dialog test finds its template.
 */
#pragma once
#define IDD_UTIL_TEST 100
