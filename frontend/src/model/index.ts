export * from "./common";
export * from "./calc";
export * from "./writer";
export * from "./slides";
export * from "./pdf";
export * from "./records";
