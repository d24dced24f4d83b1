/*
 * Defines the number by which the player test loads its click resource.
 */
#pragma once

#define IDW_TEST_CLICK 1551
