#pragma once
namespace ph {

// Makes every scene build its navigation mesh once it has loaded.
void register_nav_systems();

}  // namespace ph
