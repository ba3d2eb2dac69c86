/*
 * Ties each scene component to the name the registry knows it by, along with the fields and
 * methods reachable by name. The strings are separate from the C++ identifiers, so renaming a
 * member does not change its registered name. State that the components work out for themselves,
 * such as MapLine's path, is left out.
 */
#include "scene/register_scene.h"

#include "platform/engine/Registry.h"
#include "scene/IkDriving.h"
#include "scene/MapLine.h"
#include "scene/MapPlace.h"
#include "scene/RouteHelpers.h"
#include "scene/SceneUtilities.h"

void register_scene_types(engine::Registry& reg) {
    reg.component<IkDriving>("IkDriving")
        .field("animator", &IkDriving::animator)
        .field("ikActive", &IkDriving::ikActive)
        .field("rightHandObj", &IkDriving::rightHandObj)
        .field("leftHandObj", &IkDriving::leftHandObj)
        .field("lookObj", &IkDriving::lookObj);
    // Rotate's on_start replaces this with the object's own rotation, so a value set earlier does
    // not last.
    reg.component<Rotate>("Rotate").field("angle", &Rotate::angle);
    reg.component<resetPos>("resetPos").field("yValue", &resetPos::yValue);
    reg.component<disableWhenActive>("disableWhenActive").field("particles", &disableWhenActive::particles);
    reg.component<ParticleDeactivate>("ParticleDeactivate");
    reg.component<DestroyTime>("DestroyTime").field("timeDestroy", &DestroyTime::timeDestroy);
    reg.component<Paricals>("Paricals")
        .field("paticl", &Paricals::paticl)
        .method("ParticalOn", &Paricals::ParticalOn);
    reg.component<instantiateThings>("instantiateThings").field("parentObj", &instantiateThings::parentObj);
    reg.component<OnlyShow>("OnlyShow");
    reg.component<TGUtilsMaterialInstance>("TGUtilsMaterialInstance")
        .field("MainColor", &TGUtilsMaterialInstance::MainColor)
        .field("EmissionColor", &TGUtilsMaterialInstance::EmissionColor);
    // The two setters let a call by name change the route; point_at is static and serves code
    // instead.
    reg.component<MapLine>("MapLine")
        .field("line", &MapLine::line)
        .field("point", &MapLine::point)
        .field("target", &MapLine::target)
        .field("oneTime", &MapLine::oneTime)
        .field("straightGuide", &MapLine::straightGuide)
        .field("roadGuide", &MapLine::roadGuide)
        .field("roadReach", &MapLine::roadReach)
        .method("paths", &MapLine::paths)
        .method("SetTarget", &MapLine::SetTarget)
        .method("SetStraightGuide", &MapLine::SetStraightGuide);
    reg.component<MapPlace>("MapPlace").field("at", &MapPlace::at);
    // With rimScale at 0.7, a badge 40 wide is drawn 28 wide on the rim.
    reg.component<MapPlaces>("MapPlaces")
        .field("mapCamera", &MapPlaces::mapCamera)
        .field("rimScale", &MapPlaces::rimScale);
    reg.component<FollowPlayer>("FollowPlayer");
    reg.component<RouteToTruck>("RouteToTruck").field("doorTag", &RouteToTruck::doorTag);
}
